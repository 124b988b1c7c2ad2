#pragma once

#include <QAbstractButton>

#include <functional>
#include <memory>

// Runs `handler` once for every activation of a check box or option button:
// a click (mouse, Space, arrows), and also the accessible "toggle" action of
// a screen reader, which toggles the button without any click. Changes the
// program makes itself must be made with the button's signals blocked.
inline void onActivated(QAbstractButton *button, const std::function<void(bool checked)> &handler)
{
    // A click is pressed, toggled, released, clicked: its toggle is left to
    // the clicked signal. A toggle outside a click is the accessible action.
    auto inClick = std::make_shared<bool>(false);
    QObject::connect(button, &QAbstractButton::pressed, button, [inClick] { *inClick = true; });
    QObject::connect(button, &QAbstractButton::released, button, [inClick] { *inClick = false; });
    QObject::connect(button, &QAbstractButton::toggled, button, [inClick, handler](bool checked) {
        if (!*inClick)
            handler(checked);
    });
    QObject::connect(button, &QAbstractButton::clicked, button, handler);
}
