// Peak memory of a command's reply at the program's own 256 MiB cap: an endless
// HTTP reply, refused at the cap, and a whole 200 MiB TCP frame, read and
// decoded into its text. Counters: the peak growth of the resident size, in
// MiB and as a multiple of the bytes the reply sent.
#include "core/settings/settings.h"
#include "protocol/commands/list_commands.h"
#include "protocol/session/ks_session.h"
#include "support/hostile_replies.h"
#include "support/protocol_env.h"
#include "support/standin_server.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

using KSTest::CannedReply;
using KSTest::StandInServer;

constexpr qint64 kMiB = 1024 * 1024;

KS::CKsSession sessionOn(const KS::KsInstanceParams& instance)
{
    KS::CKsSession s(QStringLiteral("jdoe"), instance);
    s.token = QStringLiteral("tok");
    return s;
}

// Both figures are bytes. A peak of 400 MiB over 200 MiB sent gives peak_MiB 400 and x_sent 2; the
// casts to double keep the fractions.
void report(benchmark::State& state, qint64 peak, qint64 sent)
{
    state.counters["peak_MiB"] = double(peak) / kMiB;
    state.counters["x_sent"] = double(peak) / double(sent);
}

void BM_EndlessHttpReply(benchmark::State& state)
{
    KSTest::ProtocolEnv env;
    KS::CKsCommand::setMaxReplySize(KS::CKsCommand::maxFrameSize);
    KS::appSettings().setValue(KS::keyReadTimeout, 60000);
    StandInServer server;
    if (!server.start()) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    qint64 peak = 0;
    for (auto _ : state) {
        // Scripted anew for each pass, at four times the cap (1 GiB for 256 MiB), so the body
        // cannot run out before the cap is reached.
        server.script(1060, {CannedReply::endless(4LL * KS::CKsCommand::maxFrameSize)});
        KSTest::MemoryPeak memory;
        if (!memory.start()) {
            state.SkipWithError("no measure of the resident size");
            return;
        }
        KS::CKsCommandUserList command;
        // Here success is the error: exec must return false, since a true result would mean that
        // the cap had not stopped the reply.
        if (command.exec(sessionOn(KSTest::ProtocolEnv::httpInstance(server)), false, -1))
            state.SkipWithError("the endless reply was read");
        // The highest pass is kept, not the mean.
        peak = qMax(peak, memory.growth());
    }
    // The divisor is the cap, not the four times as much that was scripted, since reading is meant
    // to stop there.
    report(state, peak, KS::CKsCommand::maxFrameSize);
}
BENCHMARK(BM_EndlessHttpReply)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeTcpFrame(benchmark::State& state)
{
    constexpr qint64 kFrame = 200 * kMiB;
    KSTest::ProtocolEnv env;
    KS::CKsCommand::setMaxReplySize(KS::CKsCommand::maxFrameSize);
    KS::appSettings().setValue(KS::keyReadTimeout, 60000);
    auto server = KSTest::plainTcpStandIn();
    if (!server->start()) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    qint64 peak = 0;
    for (auto _ : state) {
        server->script(1060, {CannedReply::endless(kFrame)});
        KSTest::MemoryPeak memory;
        if (!memory.start()) {
            state.SkipWithError("no measure of the resident size");
            return;
        }
        {
            KS::CKsCommandUserList command;
            // The text is measured only once exec has succeeded. For 209,715,200 bytes it must
            // hold 209,715,197 characters, which fits an int.
            if (!command.exec(sessionOn(KSTest::ProtocolEnv::tcpInstance(*server)), false, -1) ||
                command.responseText().size() != int(kFrame - 3))
                state.SkipWithError("the frame was not read whole");
        }
        // The command and its decoded text are already destroyed here, unlike in the endless case,
        // so growth() must give the peak and not the present size for them to count.
        peak = qMax(peak, memory.growth());
    }
    report(state, peak, kFrame);
}
BENCHMARK(BM_WholeTcpFrame)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Set before the QApplication is built, because its constructor chooses the platform plugin;
    // later it would have no effect.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
