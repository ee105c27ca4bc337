#pragma once

#include <QWidget>

#include <memory>

class QTabWidget;

namespace KS {
class CQst;
}

namespace KSUI {

// The answer page's body until the grid lands: each visible sheet of the open
// questionnaire as a read-only table of formatted cell texts.
class QstBody : public QWidget
{
    Q_OBJECT
public:
    // Bounds of the table shown for one sheet.
    static constexpr int kMaxShownRows = 2000;
    static constexpr int kMaxShownColumns = 200;

    explicit QstBody(QWidget* parent = nullptr);
    ~QstBody() override;

    // Loads the file; a failed load shows its text in an error box. The load result.
    int openQuestionnaire(const QString& path);
    KS::CQst* document() const { return m_qst.get(); }
    QTabWidget* tabs() const { return m_tabs; }

private:
    void showSheets();

    std::unique_ptr<KS::CQst> m_qst;
    QTabWidget* m_tabs;
};

// Makes the answer page open questionnaires in a QstBody.
void installAnswerPageBody();

} // namespace KSUI
