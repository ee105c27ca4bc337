/*
 * Gives the questionnaire tests a document that can be loaded from a package built in memory and
 * whose log can be checked line by line. Each document writes its log into a temporary directory
 * of its own, so tests do not see each other's lines. The log is read again from disk on every
 * query.
 */
#pragma once

#include "qst/package/qst_document.h"
#include "sheet/value/a1_reference.h"
#include "support/qst_package.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

// The packed address of an A1 text; 0 when it is none.
inline KS::CellAddress a1Address(const QString& text)
{
    QString sheet;
    KS::CellAddress address = 0;
    bool columnAbsolute = false, rowAbsolute = false;
    KS::parseSheetCellRef(text, sheet, address, columnAbsolute, rowAbsolute);
    return address;
}

// A document whose log goes to a file of its own, read back as "LEVEL text" lines.
struct LoggedQst
{
    explicit LoggedQst(const QString& culture = QString()) : qst(culture)
    {
        qst.logFilePath = dir.filePath(QStringLiteral("ks.log"));
    }

    int load(const KSTest::QstPackage& package)
    {
        errorText.clear();
        return qst.loadFromData(package.bytes(), errorText);
    }

    QStringList log() const
    {
        QFile file(qst.logFilePath);
        QStringList lines;
        if (!file.open(QIODevice::ReadOnly))
            return lines;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            if (fields.size() < 3)
                continue;
            QString level = fields.at(1);
            level.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
            // The text itself may contain tabs, so the fields from the third on are joined again:
            // fields x, [DBG], a, b give "DBG a", a tab, then "b".
            lines.append(level + QLatin1Char(' ') + fields.mid(2).join(QLatin1Char('\t')));
        }
        return lines;
    }

    bool logHas(const QString& line) const { return log().contains(line); }

    QStringList sheetNames() const
    {
        QStringList names;
        for (int i = 0; i < qst.workbook()->sheetCount(); ++i)
            names.append(qst.workbook()->sheet(i)->name());
        return names;
    }

    // Declared before qst and so destroyed after it: the directory with the log outlives the
    // document writing there.
    QTemporaryDir dir;
    KS::CQst qst;
    QString errorText;
};
