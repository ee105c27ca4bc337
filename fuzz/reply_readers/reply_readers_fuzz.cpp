// libFuzzer harness for the readers of server replies: the bounds scan, list
// and record documents, file replies and map merges.
// The corpus is replayed by the ctest fuzz_reply_readers.
#include "model/group/groups.h"
#include "model/notification/notification.h"
#include "model/reply/answer_list.h"
#include "protocol/command/reply_reader.h"
#include "protocol/commands/answer_commands.h"
#include "protocol/commands/file_commands.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace {
template <typename T> void readAs(const QString& text, int skip)
{
    T target;
    KS::readReplyDocument(text, &target, skip);
}

struct NotificationMerge
{
    void loadFromXml(const KS::CSAXElement& root)
    {
        KS::CKsObjectsMap<KS::CKsNotification> map;
        map.update(root);
        map.update(root);
        map.clear();
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    KS::replyDocumentBounded(bytes);
    const QString text = QString::fromUtf8(bytes);
    readAs<KS::CKsAnswerList>(text, 2);
    readAs<KS::CKsGroupList>(text, 1);
    readAs<KS::CKsModelGroupMapping>(text, 1);
    readAs<KS::CKsChatUserList>(text, 1);
    readAs<KS::PollingInfoList>(text, 1);
    readAs<KS::StringStreamCouple>(text, 0);
    readAs<KS::PrepareImportCommand::ModelInfoList>(text, 1);
    readAs<KS::CKsCommandGetCompartmentSQL::Data>(text, 1);
    readAs<NotificationMerge>(text, 0);
    KS::serverFileName(text);
    return 0;
}
