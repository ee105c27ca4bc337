#pragma once

#include <QByteArray>
#include <QString>

namespace KSTest {

// The files the demo's stand-in serves, built for the address it listens on
// (url, the base before "/index.php") and its instance name (alias):
//   "questionnaire"  the sample questionnaire as the instance sends it, answered
//                    on the web and synchronized through the wizard
//   "answer"         "questionnaire" as its respondent answered and sent it
//   "restitution"    the same, sent back as a restitution of the results
//   "model"          the sample as its designer left it, without server information
//   "sync"           the zip of CSV tables the web component answers a
//                    synchronization of "questionnaire" with
//   "export"         the server's export file of two models (a zip: the list
//                    of the models, then each model's file)
// An unknown kind gives an empty array.
QByteArray demoFile(const QString& kind, const QString& url, const QString& alias);

} // namespace KSTest
