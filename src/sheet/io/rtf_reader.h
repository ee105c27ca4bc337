#pragma once

#include "sheet/io/cell_comment.h"

#include <QByteArray>
#include <QColor>
#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

class QTextCodec;

namespace KS {

// Reads the small RTF documents that hold the comments of questionnaire
// packages: colour table, font table, paragraph alignment and the top-level
// text as runs. Text inside nested groups is not shown.
class CRtfReader
{
public:
    // Documents longer than this give no runs; groups nested deeper are dropped.
    static constexpr int kMaxLength = 262144;
    static constexpr int kMaxDepth = 256;

    struct Group
    {
        QString word;
        QString text;
        QString ownText;
        QString plainText;
        Group* parent = nullptr;
        std::vector<std::unique_ptr<Group>> children;
    };

    struct FontEntry
    {
        QString name;
        QByteArray codecName;
    };

    CRtfReader();
    ~CRtfReader();

    std::vector<CommentRun> read(const QString& document);

    std::unique_ptr<Group> root;
    std::unordered_map<QString, FontEntry> fonts;
    std::vector<QColor> colors;
    int alignment = 0;
    QTextCodec* codec = nullptr;
    QString text;
    QByteArray defaultCodecName = "Windows-1252";
    std::vector<CommentRun> runs;

private:
    void buildTree();
    void readHeader();
    void readBody(const QString& body);
};

} // namespace KS
