#pragma once

#include <common/userprompts.h>

#include <QPrinter>
#include <QStringList>

// Answers the program's messages in a test and keeps what they said.
class RecordingPrompts : public UserPrompts
{
public:
    void information(const QString &caption, const QString &text) override
    {
        captions << caption;
        messages << text;
    }
    bool confirm(const QString &caption, const QString &text, bool) override
    {
        captions << caption;
        messages << text;
        return answer;
    }

    // Answers with `choice` (or the last button when none is set).
    int choose(const QString &caption, const QString &text, const QStringList &buttons) override
    {
        captions << caption;
        messages << text;
        choices << buttons;
        if (!choiceQueue.isEmpty())
            return choiceQueue.takeFirst();
        return choice >= 0 ? choice : int(buttons.size()) - 1;
    }

    // Answers the merge question with `fieldAnswer` (none: Go Back).
    std::optional<QList<bool>> chooseFieldValues(const QString &caption, const QString &text,
                                                 const QList<FieldConflict> &fields) override
    {
        captions << caption;
        messages << text;
        fieldQuestions << fields;
        return fieldAnswer;
    }

    // Answers a choice from a list with the item named `itemAnswer` (none,
    // or one not offered: Cancel); the items offered are kept.
    std::optional<int> chooseItem(const QString &caption, const QString &label,
                                  const QStringList &items, int) override
    {
        captions << caption;
        messages << label;
        itemLists << items;
        const qsizetype at = itemAnswer ? items.indexOf(*itemAnswer) : -1;
        if (at < 0)
            return std::nullopt;
        return int(at);
    }

    std::optional<QString> askText(const QString &caption, const QString &prompt, const QString &preset) override
    {
        captions << caption;
        messages << prompt;
        presets << preset;
        return textAnswer;
    }
    // Prints to the PDF file `printToFile`; no file, no print (Cancel).
    bool choosePrinter(QPrinter &printer) override
    {
        ++printerDialogs;
        if (printToFile.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printToFile);
        if (paperSize)
            printer.setPageSize(*paperSize);
        return true;
    }

    std::optional<QString> saveFileName(const QString &caption, const QString &suggested, const QString &) override
    {
        captions << caption;
        presets << suggested;
        return fileAnswer;
    }

    // Answers the folder dialogs in turn; none left is Cancel.
    std::optional<QString> chooseFolder(const QString &caption, const QString &) override
    {
        captions << caption;
        if (folderAnswers.isEmpty())
            return std::nullopt;
        return folderAnswers.takeFirst();
    }
    std::optional<QString> openFileName(const QString &caption, const QString &, const QString &) override
    {
        captions << caption;
        return openFileAnswer;
    }

    QStringList captions;
    QStringList folderAnswers;
    std::optional<QString> openFileAnswer;
    QList<int> choiceQueue; // answers to choose() in turn, before `choice`
    QStringList messages;
    QStringList presets;
    std::optional<QString> fileAnswer;
    bool answer = true;
    std::optional<QString> textAnswer;
    QString printToFile;
    std::optional<QPageSize> paperSize;
    int printerDialogs = 0;
    int choice = -1;
    QList<QStringList> choices;
    QList<QList<FieldConflict>> fieldQuestions;
    std::optional<QList<bool>> fieldAnswer;
    std::optional<QString> itemAnswer;
    QList<QStringList> itemLists;
};
