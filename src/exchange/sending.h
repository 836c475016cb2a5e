#pragma once
// The sending side of the exchange: the head office's package of the tables
// it chooses, the branch's package of its movement, and the start of the
// exchange program that carries a package away.
#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace shell {
class HubContext;
}

namespace exchange::internal {

// The head office's table list, in the order it is shown.
const QStringList& headOfficeItems();

// The exchange folders under the program folder.
QString sendFolder(shell::HubContext& hub);
QString receiveFolder(shell::HubContext& hub);
// Where the capture from disk finds its archives, one per table.
QString localFolder(shell::HubContext& hub);
// Where an archive that could not be taken in is kept, for a look at it.
QString refusedFolder(shell::HubContext& hub);
// The package file of this installation: its Empresa Local by its first
// 8 characters, lower case, ".zip", in the send folder.
QString ownPackage(shell::HubContext& hub);

// What a send asks when the period has no document: true goes on.
using AskEmpty = std::function<bool()>;

// Builds the head office's package of the ticked items for the period and
// audits it ("Matriz Enviar"). False when the user declined an empty
// movement, a table could not be staged or the package could not be
// written (`error` then says why; nothing is packed after a failed staging).
// `summary`: the package's path, size and tables with their rows.
bool headOfficeSend(shell::HubContext& hub, const QSet<QString>& ticked, const QDate& start, const QDate& end,
                    const AskEmpty& askEmpty, QString& error, QString* summary = nullptr);
// The company this shop's rows carry: its default company, else the
// company table's only row (then made the default), else (no table rows)
// its exchange name; empty, with `error` saying where to choose it, when
// the table holds several.
QString shopCompany(shell::HubContext& hub, QString& error);
// Builds the branch's package of its company's movement of the period,
// its audit rows under the shop's company (refused without one); stopped,
// with `error`, when a table could not be staged.
bool branchSend(shell::HubContext& hub, const QDate& start, const QDate& end, const AskEmpty& askEmpty, QString& error,
                QString* summary = nullptr);

// Starts the exchange program for a direction, handing it the FTP password
// in a private file, whether plain FTP is allowed (the workstation's
// FtpSemCriptografia) and the packages a receive fetches (plain file names,
// lower case); false when the program cannot be started.
bool startExchangeProgram(shell::HubContext& hub, const QString& token, const QString& folder, const QString& file,
                          bool dialUp, const QStringList& packages = {});
// What the exchange program's run in `folder` left to say (its faults, one
// a line), taken away; empty when it ended well.
QString exchangeFaults(const QString& folder);

} // namespace exchange::internal
