/*
 * Gives formula tests a workbook held in memory, answering the lookups a formula makes by name for
 * sheets and defined names. Tests fill it with addSheet and addName, the latter after the sheet it
 * is scoped to. Sheets and names are matched without regard to case, and a name is searched in its
 * sheet before the workbook.
 */
#pragma once

#include "sheet/formula/formula_workbook.h"
#include "sheet/numfmt/format_settings_repository.h"
#include "sheet/value/a1_reference.h"
#include "sheet/value/format_settings.h"
#include "sheet/value/localized_names.h"
#include "sheet/workbook/sheet.h"

#include <QHash>
#include <memory>
#include <vector>

// A small workbook for formula tests: named sheets, workbook and sheet names,
// a culture and its formula language. It stands in for the spreadsheet core's
// workbook, which implements the same interface.
class FormulaTestWorkbook : public KS::CFormulaWorkbook
{
public:
    explicit FormulaTestWorkbook(const QString& culture = QStringLiteral("en-US"))
        : m_settings(KS::formatSettingsRepository().formatSettings(culture)),
          m_fileSettings(KS::formatSettingsRepository().formatSettings(QStringLiteral("en-US")))
    {
        // Derives the formula language from the culture; setLanguage can change it later without
        // touching the number settings.
        KS::languageIndex(culture, m_language);
    }

    KS::CSheet* addSheet(const QString& name)
    {
        m_sheets.push_back(std::make_unique<KS::CSheet>(name));
        // The pointer stays valid when more sheets are added: the vector moves its unique_ptrs,
        // not the sheets.
        return m_sheets.back().get();
    }

    void addName(const QString& name, quint8 kind, const KS::FormulaReference& reference = {},
                 KS::CSheet* scope = nullptr)
    {
        KS::DefinedNameInfo info;
        info.kind = kind;
        info.reference = reference;
        // A null scope stores a workbook name. Adding the same name to the same scope again, in
        // any case, replaces the first.
        m_names[scope].insert(name.toCaseFolded(), info);
    }

    KS::CSheet* sheetByName(const QString& name, KS::CSheet* defaultSheet) const override
    {
        // An empty name means the default sheet, but an unknown name gives null and never the
        // default.
        if (name.isEmpty())
            return defaultSheet;
        for (const auto& sheet : m_sheets) {
            if (sheet->name().compare(name, Qt::CaseInsensitive) == 0)
                return sheet.get();
        }
        return nullptr;
    }

    bool findName(const QString& name, KS::CSheet* contextSheet, KS::DefinedNameInfo& info) const override
    {
        QString sheetName;
        int bang = -1;
        // A name with a sheet prefix is searched in that sheet alone, without falling back to the
        // workbook. For Sheet1!Total the bang is at 6 and the search is for Total.
        if (name.indexOf(QLatin1Char('!')) > 0 && KS::splitSheetPrefix(name, sheetName, bang)) {
            KS::CSheet* scope = sheetByName(sheetName, nullptr);
            return scope && lookUp(scope, name.mid(bang + 1), info);
        }
        // The context sheet comes first, so its name hides a workbook name spelled the same.
        return (contextSheet && lookUp(contextSheet, name, info)) || lookUp(nullptr, name, info);
    }

    const KS::CFormatSettings& culture() const override { return m_settings; }
    const KS::CFormatSettings& invariantCulture() const override { return m_fileSettings; }
    KS::FormulaLanguage language() const override { return m_language; }
    bool isWritingXlsx() const override { return m_writingXlsx; }

    void setLanguage(KS::FormulaLanguage language) { m_language = language; }
    void setWritingXlsx(bool writing) { m_writingXlsx = writing; }

private:
    // Leaves info unchanged when nothing is found.
    bool lookUp(KS::CSheet* scope, const QString& name, KS::DefinedNameInfo& info) const
    {
        const auto names = m_names.constFind(scope);
        if (names == m_names.constEnd())
            return false;
        const auto found = names->constFind(name.toCaseFolded());
        if (found == names->constEnd())
            return false;
        info = found.value();
        return true;
    }

    std::vector<std::unique_ptr<KS::CSheet>> m_sheets;
    // Keyed by scope, with null for the workbook; the sheets are owned by m_sheets.
    QHash<KS::CSheet*, QHash<QString, KS::DefinedNameInfo>> m_names;
    KS::CFormatSettings m_settings;
    // Stays en-US whatever culture the workbook was created with.
    KS::CFormatSettings m_fileSettings;
    KS::FormulaLanguage m_language = KS::LanguageEN;
    bool m_writingXlsx = false;
};
