#include "customerframe.h"

#include <common/twips.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

CustomerFrame::CustomerFrame(QWidget *parent) : QGroupBox(QStringLiteral("Customer, Prospect"), parent)
{
    setObjectName(QStringLiteral("Frame3"));
    m_customer = new QComboBox(this);
    m_customer->setObjectName(QStringLiteral("Combo3"));
    m_customer->setAccessibleName(QStringLiteral("Customer, Prospect"));
    m_customer->setEditable(true);
    m_customer->setInsertPolicy(QComboBox::NoInsert);
    m_customer->setGeometry(Twips::toPixels(this, 120, 300, 3555, 315));

    m_overlay = new QLabel(this);
    m_overlay->setObjectName(QStringLiteral("OverlayLabel"));
    m_overlay->setGeometry(Twips::toPixels(this, 120, 660, 3555, 240));

    m_allClients = new QCheckBox(QStringLiteral("Show All Opportunities for All Prospects"), this);
    m_allClients->setObjectName(QStringLiteral("AllClients"));
    m_allClients->setGeometry(Twips::toPixels(this, 120, 930, 3600, 270));
}
