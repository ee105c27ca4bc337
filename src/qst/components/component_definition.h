#pragma once

#include "qst/qst_object.h"
#include "sheet/value/value.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace KS {

class CFormatSettings;
class CSAXElement;
class CSheet;
struct Cell;
enum class HyperlinkResult;

// Bounds and type of the values an edit or combo component takes.
struct ValueConstraint
{
    double min = 0;
    double max = 0;
    qint32 maxLength = 50; // 0 or less: no limit
    bool hasMin = false;
    bool hasMax = false;
    qint32 type = 0; // 0 text, 1 integer, 2 number

    void readXml(const CSAXElement& element);
    // The value type and bounds of a text; a refusal leaves its reason in message.
    static bool check(const ValueConstraint& constraint, const QString& text, const CFormatSettings& culture,
                      bool stripPercent, QString& message);
};

// A number typed in the cell's own conventions (grouping, percent sign) in its
// plain form; any other text unchanged.
QString plainNumberText(const QString& text, const Cell& cell);

// The control a questionnaire cell carries; one definition is shared by every
// cell (and pattern line) that names it.
class CQstComponentDefinition : public CQstObject
{
public:
    enum Kind
    {
        KindControl = 0,
        KindEdit = 1,
        KindCombo = 2,
        KindDate = 3,
        KindTime = 4,
        KindRadioGroup = 5,
        KindAttachment = 6,
        KindCheckBox = 7,
        KindHyperlink = 8,
        KindScrollBar = 9,
    };

    explicit CQstComponentDefinition(CQst* owner);
    ~CQstComponentDefinition() override;

    virtual void readXml(const CSAXElement& element);
    virtual int kind() const { return KindControl; }
    virtual const CValue* defaultValue() { return nullptr; }
    virtual bool hasValueType() const { return false; }
    virtual bool canBeMandatory() const { return true; }
    virtual bool isEditable() const { return true; }
    virtual bool isOutputOnly() const { return false; }
    virtual bool isControl() const { return false; }
    virtual bool checkMandatory(CSheet* sheet, int column, int row) const;
    // Whether the text may enter the cell; a refusal leaves its reason in message.
    virtual bool checkValue(const QString& text, const Cell& cell, QString& message) const;

    // The component for a type letter of the components part; null for an unknown letter.
    static CQstComponentDefinition* create(const QString& letter, CQst* owner);

    const QString& name() const { return m_name; }
    const QString& label() const { return m_label; }
    bool isMandatory() const { return m_mandatory; }
    bool isSyncMarked() const { return m_syncMarked; }
    bool isNotExported() const { return m_notExported; }
    bool isNotImported() const { return m_notImported; }

protected:
    QString m_name;
    QString m_label;
    bool m_mandatory = false;
    bool m_syncMarked = true;
    bool m_notExported = false;
    bool m_notImported = false;
};

class CQstComponentControl : public CQstComponentDefinition
{
public:
    using CQstComponentDefinition::CQstComponentDefinition;
    void readXml(const CSAXElement& element) override;
    int kind() const override { return KindControl; }
    bool canBeMandatory() const override { return false; }
    bool isEditable() const override { return false; }
    bool isOutputOnly() const override { return true; }
    bool isControl() const override { return true; }
    bool checkValue(const QString& text, const Cell& cell, QString& message) const override;
    int maxLength() const { return m_maxLength; }
    bool send() const { return m_send; }

private:
    qint32 m_maxLength = 250;
    bool m_send = true;
};

class CQstComponentEdit : public CQstComponentDefinition
{
public:
    using CQstComponentDefinition::CQstComponentDefinition;
    void readXml(const CSAXElement& element) override;
    int kind() const override { return KindEdit; }
    bool checkValue(const QString& text, const Cell& cell, QString& message) const override;
    bool hasValueType() const override { return m_constraint.type != 0; }
    const ValueConstraint& constraint() const { return m_constraint; }

private:
    ValueConstraint m_constraint;
};

class CQstComponentCombo : public CQstComponentDefinition
{
public:
    using CQstComponentDefinition::CQstComponentDefinition;
    void readXml(const CSAXElement& element) override;
    int kind() const override { return KindCombo; }
    bool checkValue(const QString& text, const Cell& cell, QString& message) const override;
    bool hasValueType() const override { return m_editable && m_constraint.type != 0; }
    const ValueConstraint& constraint() const { return m_constraint; }
    quint8 sort() const { return m_sort; }
    bool isEditableText() const { return m_editable; }

private:
    ValueConstraint m_constraint;
    quint8 m_sort = 0;
    bool m_editable = false;
};

class CQstComponentDate : public CQstComponentDefinition
{
public:
    using CQstComponentDefinition::CQstComponentDefinition;
    void readXml(const CSAXElement& element) override;
    int kind() const override { return KindDate; }
    bool checkValue(const QString& text, const Cell& cell, QString& message) const override;
    bool hasValueType() const override { return true; }
    double min() const { return m_min; }
    double max() const { return m_max; }
    bool hasMin() const { return m_hasMin; }
    bool hasMax() const { return m_hasMax; }

protected:
    double m_min = 0;
    double m_max = 0;
    bool m_hasMin = false;
    bool m_hasMax = false;
};

class CQstComponentTime : public CQstComponentDate
{
public:
    using CQstComponentDate::CQstComponentDate;
    void readXml(const CSAXElement& element) override;
    int kind() const override { return KindTime; }
    bool checkValue(const QString& text, const Cell& cell, QString& message) const override;
};

class CQstComponentRadioGroup : public CQstComponentDefinition
{
public:
    using CQstComponentDefinition::CQstComponentDefinition;
    void readXml(const CSAXElement& element) override;
    int kind() const override { return KindRadioGroup; }
    bool checkValue(const QString& text, const Cell& cell, QString& message) const override;
    int cols() const { return m_cols; }

private:
    qint32 m_cols = 1;
};

class CQstComponentAttachment : public CQstComponentDefinition
{
public:
    using CQstComponentDefinition::CQstComponentDefinition;
    void readXml(const CSAXElement& element) override;
    int kind() const override { return KindAttachment; }
    bool isEditable() const override { return !m_readOnly; }
    double maxMegabytes() const { return m_maxMegabytes; }
    const QString& filter() const { return m_filter; }
    bool isReadOnly() const { return m_readOnly; }
    bool send() const { return m_send; }
    bool drawImageInsteadOfIcon() const { return m_drawImage; }
    bool keepImageProportion() const { return m_keepProportion; }
    bool stretch() const { return m_stretch; }
    bool noSaveIcon() const { return m_noSaveIcon; }

    enum Action
    {
        Attach = 0,
        Save = 1,
        Open = 2,
    };
    // The name filter of the file dialogs.
    QString dialogFilter() const;
    bool isExtensionAllowed(const QString& extension) const;
    // Whether a file may be attached; a refusal sets message.
    bool checkFile(const QString& path, bool testExtension, QString& message) const;
    bool checkData(const QString& fileName, const QByteArray& bytes, bool testExtension,
                   QString& message) const;
    // A file's bytes for a cell, through the file check and the data check. No
    // more than the size the file check accepted and one byte is read, into
    // memory of the file's own size: a file that grew since is refused at once.
    // A file that cannot be read as it was checked gives an empty message, for
    // the caller's own words.
    bool readFile(const QString& path, bool testExtension, QByteArray& bytes, QString& message) const;
    // Attach, save or open (an Action; 3 opens too). Only Attach can give true.
    bool onClicked(const Cell& cell, int action) const;
    QString cellFileName(const Cell& cell) const;
    // The save and attach pictures, loaded once; callers get copies.
    static QImage saveIcon();
    static QImage attachIcon();
    // The largest attachment in bytes: the component's limit, never above the package entry cap.
    qint64 maxBytes() const;
    static constexpr qint64 kEntryCap = qint64(256) * 1024 * 1024;

private:
    // checkFile's judgement: the size it accepted, or -1.
    qint64 checkedSize(const QString& path, bool testExtension, QString& message) const;

    double m_maxMegabytes = 0;
    QString m_filter;
    bool m_readOnly = false;
    bool m_send = true;
    bool m_drawImage = false;
    bool m_keepProportion = false;
    bool m_stretch = false;
    bool m_noSaveIcon = false;
};

class CQstComponentCheckBox : public CQstComponentDefinition
{
public:
    using CQstComponentDefinition::CQstComponentDefinition;
    void readXml(const CSAXElement& element) override;
    int kind() const override { return KindCheckBox; }
    const CValue* defaultValue() override;
    bool hasValueType() const override { return true; }
    const QString& caption() const { return m_caption; }

private:
    QString m_caption;
};

class CQstComponentHyperlink : public CQstComponentDefinition
{
public:
    explicit CQstComponentHyperlink(CQst* owner);
    int kind() const override { return KindHyperlink; }
    bool canBeMandatory() const override { return false; }
    bool isEditable() const override { return false; }
    bool isOutputOnly() const override { return true; }

    // The place or outside text the cell's link names; targetComponent only for
    // a single matching component that takes typing.
    HyperlinkResult resolve(const Cell& cell, QString& externalText, Cell& target,
                            CQstComponentDefinition*& targetComponent) const;
    // Goes to the place, or hands an outside target to the desktop (asking first
    // unless it is a web or mail address); true when that succeeded.
    bool follow(const Cell& cell) const;
};

class CQstComponentScrollBar : public CQstComponentDefinition
{
public:
    explicit CQstComponentScrollBar(CQst* owner);
    void readXml(const CSAXElement& element) override;
    int kind() const override { return KindScrollBar; }
    bool checkValue(const QString& text, const Cell& cell, QString& message) const override;
    const CValue* defaultValue() override;
    bool canBeMandatory() const override { return false; }
    int defaultPosition() const;
    int position(const Cell& cell) const;
    int min() const { return m_min; }
    int max() const { return m_max; }
    int incr() const { return m_incr; }
    int value() const { return m_value; }
    quint8 direction() const { return m_direction; }
    quint8 defType() const { return m_defType; }

private:
    qint32 m_min = 0;
    qint32 m_max = 100;
    qint32 m_incr = 1;
    qint32 m_value = 0;
    CValue m_defaultValueCache;
    quint8 m_direction = 0;
    quint8 m_defType = 0;
};

} // namespace KS
