/*
 * Reads the settings of props.xml and decides from the format version whether the package can be
 * loaded at all. The version is checked before the other settings are taken, and a version out of
 * range leaves readXml by exception.
 */
#include "qst/package/qst_properties.h"

#include "core/number/units.h"
#include "core/xml/sax_element.h"

namespace KS {

CQstProperties::CQstProperties(CQst* owner) : CQstObject(owner) {}

void CQstProperties::reset()
{
    designVersion.clear();
    oldQstVersion.clear();
    version = 0;
    ppi = 0;
    modelId = 0;
    modelName.clear();
    modelRepository.clear();
    forceSaveBeforeSend = false;
    askSaveAfterSend = true;
    allowExcelExport = true;
    allowExcelImport = true;
    exportToExcelErrorWarning = true;
    hideToolBar = false;
}

void CQstProperties::readXml(const CSAXElement& root)
{
    // Clears what a previous package left, such as the model fields when this one has no "model"
    // element.
    reset();
    // A missing version counts as 1 and is accepted; 0 is obsolete and 9 too new.
    version = root.attributeInt(QStringLiteral("version"), 1);
    if (version < kMinVersion)
        throw EQstObsoleteException();
    if (version > kMaxVersion)
        throw EQstNewerException();
    ppi = root.attributeInt(QStringLiteral("ppi"), 0);
    askSaveAfterSend = root.attributeBool(QStringLiteral("AskSaveAfterSend"), true);
    forceSaveBeforeSend = root.attributeBool(QStringLiteral("ForceSaveBeforeSend"), false);
    // A package silent on this forbids the export, although reset() allows it;
    // ExportToExcelErrorWarning differs in the same way.
    allowExcelExport = root.attributeBool(QStringLiteral("AllowExcelExport"), false);
    allowExcelImport = root.attributeBool(QStringLiteral("AllowExcelImport"), true);
    hideToolBar = root.attributeBool(QStringLiteral("HideToolBar"), false);
    exportToExcelErrorWarning = root.attributeBool(QStringLiteral("ExportToExcelErrorWarning"), false);
    designVersion = root.childText(QStringLiteral("DesignVersion"));
    oldQstVersion = root.childText(QStringLiteral("OldQstVersion"));
    if (const CSAXElement* model = root.findChild(QStringLiteral("model"))) {
        // The id is hexadecimal: "10" is 16. Without it modelId stays 0.
        if (model->hasAttribute(QStringLiteral("id")))
            modelId = model->findAttribute(QStringLiteral("id")).toLongLongHex();
        modelRepository = model->attributeValue(QStringLiteral("repo"));
        modelName = model->childText(QStringLiteral("name"));
    }
}

int CQstProperties::toScreenPixels(int length, int resolution) const
{
    return scaleFromDpi(length, resolution == 0 ? ppi : resolution);
}

} // namespace KS
