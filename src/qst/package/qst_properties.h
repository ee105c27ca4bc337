#pragma once

#include "qst/qst_object.h"

#include <QByteArray>
#include <QString>

#include <exception>

namespace KS {

class CSAXElement;

// A package that cannot be loaded; the message is kept as bytes.
class EQstLoadException : public std::exception
{
public:
    explicit EQstLoadException(const QByteArray& message = QByteArray()) : m_message(message) {}
    const char* what() const noexcept override { return m_message.constData(); }

private:
    QByteArray m_message;
};

// The package's version is below 1.
class EQstObsoleteException : public EQstLoadException
{
public:
    using EQstLoadException::EQstLoadException;
};

// The package's version is above 8.
class EQstNewerException : public EQstLoadException
{
public:
    using EQstLoadException::EQstLoadException;
};

// "props.xml": format version, design resolution, source model and what the
// respondent may do.
class CQstProperties : public CQstObject
{
public:
    static constexpr int kMinVersion = 1;
    static constexpr int kMaxVersion = 8;

    explicit CQstProperties(CQst* owner);

    void reset();
    // Throws EQstObsoleteException or EQstNewerException for a version out of range.
    void readXml(const CSAXElement& root);
    void loadFromXml(const CSAXElement& root) { readXml(root); }
    // A length at `resolution` (0: the package's ppi) in screen pixels.
    int toScreenPixels(int length, int resolution = 0) const;

    QString designVersion;
    QString oldQstVersion;
    int version = 0;
    int ppi = 0;
    qint64 modelId = 0;
    QString modelName;
    QString modelRepository;
    bool forceSaveBeforeSend = false;
    bool askSaveAfterSend = true;
    bool allowExcelExport = true;
    bool allowExcelImport = true;
    bool exportToExcelErrorWarning = true;
    bool hideToolBar = false;
};

} // namespace KS
