#include "datafiles.h"

QStringList OpenDataFiles(const QDir &dataDirectory, DataFiles &files)
{
    QStringList problems;
    const QString opportunityPath = dataDirectory.filePath(OpportunityFile::fileName());
    const OpportunityFile::OpenResult opened = files.opportunities.open(opportunityPath);
    if (opened.result != Vmx::Ok)
        problems.append(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(opportunityPath),
                                                     opened.errorText));
    else if (opened.readOnly)
        problems.append(QStringLiteral("%1: opened for reading only, changes cannot be saved")
                            .arg(QDir::toNativeSeparators(opportunityPath)));

    const QString phoneBookPath = dataDirectory.filePath(PhoneBook::fileName());
    if (files.phoneBook.open(phoneBookPath) != Vmx::Ok)
        problems.append(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(phoneBookPath),
                                                     files.phoneBook.errorText()));
    return problems;
}

void CloseDataFiles(DataFiles &files)
{
    files.phoneBook.close();
    files.opportunities.close();
}
