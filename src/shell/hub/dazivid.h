/*
 * Declares the single object through which screens reach the connections, settings and services of
 * the program. A call on the hub goes through an accessor inherited from HubContext to the part
 * that does the work, and that part uses the hub reference it was given to reach shared state and
 * its siblings. The hub itself keeps little: ownership of the parts, the dialog that panels are
 * shown in, and the flag for a finished start. Construct it first, then run FormCreate, and go on
 * only when that returns true.
 */
#pragma once
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "shell/hub/context.h"
#include "shell/hub/tableregistry.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/hub/clock.h"
#include "shell/hub/panels.h"
#include "shell/hub/schemaengine.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/rights.h"
#include "shell/hub/printers.h"
#include "shell/hub/prices.h"
#include "shell/hub/networklocation.h"
#include "shell/routines/office.h"
#include "shell/routines/textfiles.h"
#include "platform/ui/color.h"
#include <QDialog>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// Names are enough for these widgets, since the declarations below use them only as pointers. Code
// that calls into them includes the Qt headers itself.
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;

namespace shell {

class LostServerWatch;

// The hub of the program: one instance for the whole run. Its context
// (context.h) holds the database connections, the global settings, the
// option and rights lists and the hub's parts; the hub adds the hub's
// timers, its panels and the services every screen calls. It never shows as
// a window of its own; it turns itself into one small window at a time to
// show one of its panels (network set-up, progress, notes, status line ...).
class TFormDazivid : public QDialog, public HubContext {
    Q_OBJECT
public:
    // `programFolder` is the folder every path is built from.
    explicit TFormDazivid(const QString& programFolder, QWidget* parent = nullptr);
    // The body releases the global handlers before the members go. After it the parts are
    // destroyed, then the HubContext base, and last QDialog, which deletes the child widgets. A
    // panel therefore outlives the part that built it and must not call that part while being
    // deleted.
    ~TFormDazivid() override;

    // The hub hands out its parts (context.h); the routines below keep their
    // given names as one-line forwards to these parts.

    // The creation steps: working folders, network location, the database
    // server, the connections. Throws ui::EndProgram when the program must
    // end; returns false when the creation stopped at a refused step.
    bool FormCreate();
    // False until FormCreate has passed its last step, and still false after a refused one.
    bool created() const { return created_; }
    // Whether the set-up window wrote a new network-location file.
    bool networkSetupSaved() const { return this->networkLocation().networkSetupSaved(); }

    // The one-character columns of the selected workstation row into
    // `MemoApoio`, each with "[T]" or "[F]".
    void ListLocalFlags(const QString& table, const QString& condition);

    // Panels (panels.h): scales a screen to the display; every screen calls
    // it at its creation.
    void TipoVideo(QWidget* form) { return this->panels().TipoVideo(form); }
    // The forwards write return even for void, which C++ allows when the returned expression is
    // itself void. It keeps them all in one shape: a change of behaviour belongs in the part, and
    // a change of signature has to be made in both places.
    void ShowSystemNotice(const QString& text, const QString& kind) { return this->panels().ShowSystemNotice(text, kind); }
    // Worked out by the hub itself and not by a part. FormCreate stores the result in the
    // InfoMaquina setting once the working folders have been dealt with.
    QString ComputeMachineIdentification() const;
    // Called by FormCreate when the CriaIcones screen is not registered; otherwise that screen is
    // opened in its place.
    void CreateWorkingFolders();

    // NetworkLocation (networklocation.h)
    void ShowNetworkSetup(int top, const QString& mode) { return this->networkLocation().ShowNetworkSetup(top, mode); }
    void ApplyNetworkSetup() { return this->networkLocation().ApplyNetworkSetup(); }
    // FormCreate runs this inside its guarded attempt, after the network set-up and the reading of
    // the location line. If the attempt does not finish, the whole group is repeated, provided a
    // new location was saved.
    void StartMySqlClient() { return this->networkLocation().StartMySqlClient(); }
    void ReadDatabasePasswordFile() { return this->networkLocation().ReadDatabasePasswordFile(); }
    bool IsInternetReachable() { return this->networkLocation().IsInternetReachable(); }
    void DownloadServerAddress() { return this->networkLocation().DownloadServerAddress(); }
    // This and the next are static, so stored passwords can be converted where no hub exists.
    static QString DecodeStoredPassword(const QString& stored) { return NetworkLocation::DecodeStoredPassword(stored); }
    static QString EncodeStoredPassword(const QString& password) { return NetworkLocation::EncodeStoredPassword(password); }
    void GravarRedeClick() { return this->networkLocation().GravarRedeClick(); }
    void UsaRedeChange() { return this->networkLocation().UsaRedeChange(); }
    void EsteMicroServidorChange() { return this->networkLocation().EsteMicroServidorChange(); }
    void ZivaraRedeAfterConnect() { return this->networkLocation().ZivaraRedeAfterConnect(); }
    // Needs the host of ZivaraRede settled beforehand; FormCreate chooses it from the settings
    // just before. On false the reason is read from ZivaraRede.lastErrorText() and the start
    // stops.
    bool ConnectNetwork() { return this->networkLocation().ConnectNetwork(); }
    // At the start this is called only when TipoMicro is SERVIDOR, and its result is not looked at
    // there, so a false does not stop the program.
    bool openToWorkstations(const QString& password) { return this->networkLocation().openToWorkstations(password); }
    void ShowPasswordSetup() { return this->networkLocation().ShowPasswordSetup(); }
    // Filled by keepRawPasswordLine during FormCreate, so it must not be relied on earlier. It
    // serves as the second password to try when the scratch database refuses the first.
    QString rawPasswordLine() const { return this->networkLocation().rawPasswordLine(); }
    // FormCreate looks for SERVZIVARA anywhere in this line and sets the ServidorZivara setting
    // when it is there; it does not clear the setting when it is not.
    QString ReadLocationLine() const { return this->networkLocation().ReadLocationLine(); }
    static QString ParseServerAddress(const QString& line) { return NetworkLocation::ParseServerAddress(line); }
    void BtGravarSenhaClick() { return this->networkLocation().BtGravarSenhaClick(); }
    void PaginaConfigChange(int index) { return this->networkLocation().PaginaConfigChange(index); }

    // Clock (clock.h)
    void ReadServerDate() { return this->clock().ReadServerDate(); }
    // Counts as a sign of activity: the hub calls it for key presses that reach it, and the
    // message boxes call it through the hook set in the constructor.
    void restartIdleTimer() { return this->clock().restartIdleTimer(); }
    QString ReadServerTimestamp() { return this->clock().ReadServerTimestamp(); }
    // Unlike the overload without arguments, this one takes a string by reference, so the caller
    // must pass a variable and not a literal.
    void ReadServerDate(QString& date) { return this->clock().ReadServerDate(date); }
    void StopAllTimers() { return this->clock().StopAllTimers(); }
    void RelogioTimer() { return this->clock().RelogioTimer(); }
    void BloqueioAtualizacaoTimer() { return this->clock().BloqueioAtualizacaoTimer(); }
    void TempoAlertaTimer() { return this->clock().TempoAlertaTimer(); }
    void AtivadorTimer() { return this->clock().AtivadorTimer(); }
    void TimerSinaloTimer() { return this->clock().TimerSinaloTimer(); }
    void TimerSaidaSinaloAlertaTimer() { return this->clock().TimerSaidaSinaloAlertaTimer(); }
    void TempoFilmeTimer() { return this->clock().TempoFilmeTimer(); }
    void TempoTelefoneTimer() { return this->clock().TempoTelefoneTimer(); }
    void TempoInternetTimer() { return this->clock().TempoInternetTimer(); }
    void ShowMessengerPopup(const QString& line1, const QString& line2, const QString& line3, int tag) { return this->clock().ShowMessengerPopup(line1, line2, line3, tag); }
    void EndSession() { return this->clock().EndSession(); }
    void AskExitBackup() { return this->clock().AskExitBackup(); }
    // The default lives in this declaration, and the forward passes the value on explicitly. A
    // caller that leaves modeless out gets false whatever the part declares.
    bool runBackup(int mode, const QString& caption, bool modeless = false) { return this->clock().runBackup(mode, caption, modeless); }


    // SqlHelpers (sqlhelpers.h)
    bool OpenQueryRetrying(db::Query& query, db::Connection& connection, const QString& sql, bool showError) { return this->sql().OpenQueryRetrying(query, connection, sql, showError); }
    bool OpenLogQuery(db::Query& query, db::Connection& connection, const QString& sql) { return this->sql().OpenLogQuery(query, connection, sql); }
    // showError is the last argument here, as in OpenQueryRetrying; OpenLogQuery offers no such
    // choice.
    bool OpenQueryOnce(db::Query& query, db::Connection& connection, const QString& sql, bool showError) { return this->sql().OpenQueryOnce(query, connection, sql, showError); }
    bool ExecNetworkSql(const QString& sql) { return this->sql().ExecNetworkSql(sql); }
    bool ExecNetworkSqlQuietly(const QString& sql) { return this->sql().ExecNetworkSqlQuietly(sql); }
    bool ExecLocalSql(const QString& sql) { return this->sql().ExecLocalSql(sql); }
    bool ExecLocalSqlQuietly(const QString& sql) { return this->sql().ExecLocalSqlQuietly(sql); }
    bool ExecTmpSql(const QString& sql) { return this->sql().ExecTmpSql(sql); }
    // Returns nothing, while the quiet forms for the network and local databases return a bool.
    // Code that must know whether the statement worked needs ExecTmpSql.
    void ExecTmpSqlQuietly(const QString& sql) { return this->sql().ExecTmpSqlQuietly(sql); }
    // No result comes back here either, so a caller cannot branch on failure.
    void ExecCaptureSql(const QString& sql) { return this->sql().ExecCaptureSql(sql); }
    // The second argument is a statement and not a table name.
    bool TableExists(db::Connection& connection, const QString& sql) { return this->sql().TableExists(connection, sql); }
    bool LocateRow(db::Query& query, const QString& table, const QString& keys, const QString& values) { return this->sql().LocateRow(query, table, keys, values); }
    bool LocateRowFiltered(db::Query& query, const QString& table, const QString& keys, const QString& values, const QString& filter) { return this->sql().LocateRowFiltered(query, table, keys, values, filter); }
    bool LocateFields(db::Query& query, db::Connection& connection, const QString& table, const QString& keys, const QString& values, const QString& fields, const QString& where) { return this->sql().LocateFields(query, connection, table, keys, values, fields, where); }
    // Takes the table before the connection, the reverse of LocateFields; keys and values are both
    // plain strings, so swapping those two still compiles.
    QString LookupFieldValue(const QString& table, db::Connection& connection, const QString& keys, const QString& values, const QString& field) { return this->sql().LookupFieldValue(table, connection, keys, values, field); }
    QString QueryFirstValue(const QString& sql) { return this->sql().QueryFirstValue(sql); }
    QString SelectTextNetwork(const QString& sql) { return this->sql().SelectTextNetwork(sql); }
    QString SelectTextLocal(const QString& sql) { return this->sql().SelectTextLocal(sql); }
    // The condition comes before the database. All four arguments are strings, so the compiler
    // does not notice a wrong order.
    double SumField(const QString& table, const QString& field, const QString& where, const QString& database) { return this->sql().SumField(table, field, where, database); }
    bool IsTableEmptyIn(const QString& table, const QString& database, const QString& fields) { return this->sql().IsTableEmptyIn(table, database, fields); }
    bool IsNetworkTableEmpty(const QString& table, const QString& fields, const QString& where) { return this->sql().IsNetworkTableEmpty(table, fields, where); }
    void ClearWorkTable(const QString& table, const QString& database) { return this->sql().ClearWorkTable(table, database); }
    QString NewTempTableName() { return this->sql().NewTempTableName(); }
    int FindRecordPosition(const QString& sql, const QString& field, const QString& value) { return this->sql().FindRecordPosition(sql, field, value); }
    // Hands out a reference, so the caller owns nothing and must not keep it beyond the life of
    // the hub.
    db::Connection& connectionFor(const QString& database) { return this->sql().connectionFor(database); }

    // AuditLog (auditlog.h)
    void WriteAuditLog(const QString& operation, const QString& detail, const QString& user = QString()) { return this->auditLog().WriteAuditLog(operation, detail, user); }
    void LogRecordChanges(db::Query& query, const QString& table, const QString& label, const QString& recordNumber) { return this->auditLog().LogRecordChanges(query, table, label, recordNumber); }
    QString auditTableName() const { return this->auditLog().auditTableName(); }

    // SchemaEngine (schemaengine.h)
    void RegisterColumnDefinition(const QString& name, const QString& type, const QString& size = QString()) { return this->schema().RegisterColumnDefinition(name, type, size); }
    // The table declaration is state kept between calls, which is why FormCreate empties it before
    // anything else. Clear it before registering the columns of another table, or the columns of
    // two tables would mix.
    void ClearTableDefinition() { return this->schema().ClearTableDefinition(); }
    // The label and both progress bars are optional and null by default, so a table can be
    // synchronised with no window to report to.
    bool SyncTableStructure(const QString& selector, const QString& table, QLabel* label = nullptr, QProgressBar* gauge = nullptr, QProgressBar* gauge2 = nullptr) { return this->schema().SyncTableStructure(selector, table, label, gauge, gauge2); }
    // No columns are passed: they come from the declaration built up beforehand, so this belongs
    // after the registering calls and before the next clear.
    bool CreateTableFromDefinition(const QString& table, const QString& database, const QString& side) { return this->schema().CreateTableFromDefinition(table, database, side); }
    // The last two arguments have a double role, as their names say, and both are strings. Check
    // which form a call uses before changing it.
    void CreateIndex(const QString& selector, const QString& table, const QString& nameOrFields, const QString& fieldsOrPrimary) { return this->schema().CreateIndex(selector, table, nameOrFields, fieldsOrPrimary); }
    void RebuildTable(const QString& name, bool withSender) { return this->schema().RebuildTable(name, withSender); }
    void DropLeftoverTempTables() { return this->schema().DropLeftoverTempTables(); }
    int GetLastRecno(db::Query* dataset, const QString& table, const QString& field) { return this->schema().GetLastRecno(dataset, table, field); }
    void ClearTable(const QString& table) { return this->schema().ClearTable(table); }
    SchemaEngine::SchemaSide resolveSelector(const QString& selector) { return this->schema().resolveSelector(selector); }
    void forgetSchemaCache() { return this->schema().forgetSchemaCache(); }

    // Panels (panels.h)
    void AskObservation(const QString& caption, ui::TColor colour, int top) { return this->panels().AskObservation(caption, colour, top); }
    void ShowProgressWindow(const QString& caption, int maximum, int stepMaximum, int stepPosition) { return this->panels().ShowProgressWindow(caption, maximum, stepMaximum, stepPosition); }
    void ShowStockCount(const QString& mode, int horizontalOffset) { return this->panels().ShowStockCount(mode, horizontalOffset); }
    // Also the end point of the dial-up object's events: the constructor connects them so that
    // their text is shown here.
    void ShowStatusPanel(const QString& text) { return this->panels().ShowStatusPanel(text); }
    void ShowRepairProgressWindow(const QString& subject, const QString& action, int top) { return this->panels().ShowRepairProgressWindow(subject, action, top); }
    void PlaySoundFile(const QString& path) { return this->panels().PlaySoundFile(path); }
    void runStockCount() { return this->panels().runStockCount(); }
    // The hub's Esc handling calls this when the network set-up panel is showing and the panels
    // part has not used the key.
    void closeHubWindow() { return this->panels().closeHubWindow(); }

    // Rights (rights.h)
    bool UserHasRight(const QString& key) const { return this->rights().UserHasRight(key); }
    // The answer is the return value, so a caller has to test it before going on with the guarded
    // action.
    bool AuthorizeBySupervisor(const QString& caption, const QString& rightKey, const QString& logText, bool showReason, ui::TColor colour, double discount) { return this->rights().AuthorizeBySupervisor(caption, rightKey, logText, showReason, colour, discount); }
    // The function is void and value is its one non-const argument, so the result can come back
    // only there. It sits in the middle of five other strings, where a slip in the order would
    // still compile.
    void LookupPasswordByKey(const QString& table, const QString& database, const QString& keyColumn, QString& value, const QString& resultColumn, const QString& keyValue) { return this->rights().LookupPasswordByKey(table, database, keyColumn, value, resultColumn, keyValue); }

    // Printers (printers.h)
    void StorePrinterPaperSize() { return this->printers().StorePrinterPaperSize(); }
    void WriteOutputLine(const QString& mode, const QString& line) { return this->printers().WriteOutputLine(mode, line); }
    // Returns whether the file could be opened; test it before writing lines, and pair it with
    // CloseReportTextFile.
    bool OpenReportTextFile(const QString& path) { return this->printers().OpenReportTextFile(path); }
    void CloseReportTextFile() { return this->printers().CloseReportTextFile(); }
    void CheckInstalledPrinters() { return this->printers().CheckInstalledPrinters(); }
    bool CheckPrinterInstalled() { return this->printers().CheckPrinterInstalled(); }
    void ApplyChosenPrinter() { return this->printers().ApplyChosenPrinter(); }
    void LoadPrinterNames() { return this->printers().LoadPrinterNames(); }
    void RestoreConfiguredPrinter() { return this->printers().RestoreConfiguredPrinter(); }
    void ShowPrinterChoice() { return this->printers().ShowPrinterChoice(); }
    void SelectPrinterByName(const QString& name) { return this->printers().SelectPrinterByName(name); }
    // warn is text and not a flag, so passing true or false does not express a choice here.
    bool PrinterExists(const QString& name, const QString& warn) { return this->printers().PrinterExists(name, warn); }
    bool CopyFileReporting(const QString& source, const QString& destination) { return this->printers().CopyFileReporting(source, destination); }
    QString GetFieldForCaption(const QString& caption) const { return this->printers().GetFieldForCaption(caption); }
    bool AddToZip(const QString& fileOrMask, const QString& zipFile) { return this->printers().AddToZip(fileOrMask, zipFile); }
    bool ExtractZip(const QString& folder, const QString& name, const QString& destination) { return this->printers().ExtractZip(folder, name, destination); }
    int currentPrinterIndex() const { return this->printers().currentPrinterIndex(); }

    // DatasetLists (datasetlists.h)
    void CopyRowToConnection(db::Query& source, db::Connection& connection, const QString& table, const QString& condition) { return this->lists().CopyRowToConnection(source, connection, table, condition); }
    void AppendTmpTableToNetwork(const QString& scratchTable, const QString& networkTable, const QString& condition) { return this->lists().AppendTmpTableToNetwork(scratchTable, networkTable, condition); }
    // Six strings follow the connection, with field names and values alternating. Keep each value
    // directly after its field, as a swapped pair compiles and would only show in the copied rows.
    void CopyRecordsToTable(db::Query& source, db::Connection& connection, const QString& table, const QString& field1, const QString& value1, const QString& field2, const QString& value2, const QString& mode) { return this->lists().CopyRecordsToTable(source, connection, table, field1, value1, field2, value2, mode); }
    // Field lists and copies work on the two queries that DatasetLists keeps and binds afresh per
    // call, so nothing may count on what an earlier call left open in them.
    QString FieldList(const QString& table, const QString& database) { return this->lists().FieldList(table, database); }
    // A table with recno, nome and valor gives null,nome,valor, so an insert built from it does
    // not carry the old record numbers across. The positions stay the same, which is why both
    // tables need one layout.
    QString FieldListForCopy(const QString& table, const QString& database) { return this->lists().FieldListForCopy(table, database); }
    // DistinctValues has no forward on the hub. Code that fills several boxes from one column
    // should get the items from the lists part once, instead of repeating this query for each box.
    void FillComboDistinct(QComboBox* box, db::Connection& connection, const QString& table, const QString& field, const QString& where, bool clearFirst) { return this->lists().FillComboDistinct(box, connection, table, field, where, clearFirst); }
    void FillCheckListDistinct(QListWidget* box, db::Connection& connection, const QString& table, const QString& field, const QString& where, bool checked) { return this->lists().FillCheckListDistinct(box, connection, table, field, where, checked); }
    void FillComboFromTable(QComboBox* box, db::Connection& connection, const QString& table, const QString& field, const QString& where, const QString& orderSuffix, bool addBlankItem, bool clearFirst) { return this->lists().FillComboFromTable(box, connection, table, field, where, orderSuffix, addBlankItem, clearFirst); }
    // From here to FocusControlSafely the routines are static: they work on their arguments alone
    // and may be called without a hub.
    static QString PrefixedFieldList(const db::Query& query, bool includeRecno, const QString& prefix) { return DatasetLists::PrefixedFieldList(query, includeRecno, prefix); }
    static double SumFieldValues(db::Query& query, const QString& field) { return DatasetLists::SumFieldValues(query, field); }
    static int CountRecords(db::Query& dataset) { return DatasetLists::CountRecords(dataset); }
    // Must be followed by RestoreQueryEvents for the same query before another query is suspended,
    // because handlers are held for one query at a time. Make sure that an early return in between
    // still restores them.
    static void SuspendQueryEvents(db::Query& query) { return DatasetLists::SuspendQueryEvents(query); }
    static void RestoreQueryEvents(db::Query& query) { return DatasetLists::RestoreQueryEvents(query); }
    static bool HasCheckedItem(const QListWidget* list) { return DatasetLists::HasCheckedItem(list); }
    static void SelectListItemByPrefix(QListWidget* list, const QString& text) { return DatasetLists::SelectListItemByPrefix(list, text); }
    static bool ContainsListItem(const QListWidget* list, const QString& text) { return DatasetLists::ContainsListItem(list, text); }
    static int FindListBoxItem(const QListWidget* list, const QString& text) { return DatasetLists::FindListBoxItem(list, text); }
    static int FindMemoLine(const QStringList& lines, const QString& text) { return DatasetLists::FindMemoLine(lines, text); }
    // This form takes the editor itself; the one above serves code that already holds the lines,
    // so a search can run without a widget.
    static int FindMemoLine(const QPlainTextEdit* memo, const QString& text) { return DatasetLists::FindMemoLine(memo, text); }
    static bool MemoTextRepeats(const QStringList& lines, const QString& text) { return DatasetLists::MemoTextRepeats(lines, text); }
    static bool MemoTextRepeats(const QPlainTextEdit* memo, const QString& text) { return DatasetLists::MemoTextRepeats(memo, text); }
    static bool IsFormCaptionOpen(const QString& caption) { return DatasetLists::IsFormCaptionOpen(caption); }
    static int IndexOfTextIgnoreCase(const QString& text, const QStringList& items) { return DatasetLists::IndexOfTextIgnoreCase(text, items); }
    static void FocusControlSafely(QWidget* control) { return DatasetLists::FocusControlSafely(control); }

    // TextFiles (shell/routines/textfiles.h)
    QString LerTxt(const QString& fileName, const QString& mode) { return this->textFiles().LerTxt(fileName, mode); }
    void EscreveTxt(const QString& fileName, const QString& text) { return this->textFiles().EscreveTxt(fileName, text); }
    // Takes no text argument, unlike EscreveTxt: what is written has to be in the hub's shared
    // state before the call.
    void EscreveTxtMemoApoio(const QString& fileName) { return this->textFiles().EscreveTxtMemoApoio(fileName); }
    void ReEscreveTxt(const QString& fileName, const QString& first, const QString& second) { return this->textFiles().ReEscreveTxt(fileName, first, second); }
    void ReEscreveTxtSemFinal(const QString& fileName, const QString& first, const QString& second) { return this->textFiles().ReEscreveTxtSemFinal(fileName, first, second); }
    void ProtectFiscalTotals(const QString& mode) { return this->textFiles().ProtectFiscalTotals(mode); }

    // OfficeRoutines (shell/routines/office.h)
    void GenerateActivityAlerts() { return this->office().GenerateActivityAlerts(); }
    // Fourteen strings in a row, so the order is the only thing that tells them apart. Compare a
    // call with this list name by name when adding or moving an argument.
    void CreateActivityTicket(const QString& number, const QString& title, const QString& priority, const QString& company, const QString& total, const QString& responsible, const QString& registeringUser, const QString& deadline, const QString& object, const QString& problem, const QString& contact, const QString& customer, const QString& version, const QString& system) { return this->office().CreateActivityTicket(number, title, priority, company, total, responsible, registeringUser, deadline, object, problem, contact, customer, version, system); }
    int OpenActivityForObject(const QString& object, const QString& customer) { return this->office().OpenActivityForObject(object, customer); }
    bool ConvertProspectToCustomer(db::Query& prospect) { return this->office().ConvertProspectToCustomer(prospect); }
    void PrepareTimeClockMonth(const QString& nickname, const QString& date) { return this->office().PrepareTimeClockMonth(nickname, date); }
    // Prices (prices.h)
    void ChoosePrice(db::Query& product, const QString& priceCode) { return this->prices().ChoosePrice(product, priceCode); }
    bool DbgPrecoKeyPress(QKeyEvent* event) { return this->prices().DbgPrecoKeyPress(event); }
    double AddAdministrationFee(const QString& paymentForm, const QString& database, double price) { return this->prices().AddAdministrationFee(paymentForm, database, price); }
    double ConvertToDollars(double amount, const QDate& date) { return this->prices().ConvertToDollars(amount, date); }
    // The price code comes back through the second argument, so it has to be a variable of the
    // caller.
    void GetClientPriceList(const QString& customer, QString& priceCode) { return this->prices().GetClientPriceList(customer, priceCode); }
    int ConfirmProduct(const QString& code, const QString& name, const QString& supplierCode, const QString& price, const QString& company) { return this->prices().ConfirmProduct(code, name, supplierCode, price, company); }
    // Shaped like a row filter: the dataset is read only, and the verdict on its current row goes
    // back through accept.
    void FiltrarEmpresa(const db::Query& dataset, bool& accept) { return this->prices().FiltrarEmpresa(dataset, accept); }
    void FilterVisibleCompanies(db::Query& dataset) { return this->prices().FilterVisibleCompanies(dataset); }

protected:
    // Restarts the idle timer, then treats Esc apart from the other keys, which go on to QDialog.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // These nine parts may use the private members below, such as newPanel and showPanelWindow.
    // Rights, TextFiles and OfficeRoutines are not among them and have to manage with the public
    // interface.
    friend class AuditLog;
    friend class SqlHelpers;
    friend class Clock;
    friend class Panels;
    friend class SchemaEngine;
    friend class DatasetLists;
    friend class Printers;
    friend class Prices;
    friend class NetworkLocation;
    // Members are built in the order declared here and destroyed in reverse, whatever the
    // constructor's list says. The audit log stands first so that it is made before the other
    // parts and goes after them; keep new parts below it and add them to parts_ as well.
    std::unique_ptr<AuditLog> auditLog_;
    std::unique_ptr<SqlHelpers> sql_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<Panels> panels_;
    std::unique_ptr<SchemaEngine> schema_;
    std::unique_ptr<DatasetLists> lists_;
    std::unique_ptr<Rights> rights_;
    std::unique_ptr<Printers> printers_;
    std::unique_ptr<Prices> prices_;
    std::unique_ptr<NetworkLocation> networkLocation_;
    std::unique_ptr<TextFiles> textFiles_;
    std::unique_ptr<OfficeRoutines> office_;

    // Called once, from the constructor, after parts_ is set; four parts build their panels in it.
    void buildPanels();
    // Depends on the buttons that buildPanels created, and runs from FormCreate once the working
    // folders step is over.
    void loadButtonGlyphs();
    // The new frame starts hidden and belongs to the hub as its Qt parent, so the part that asked
    // for it must not delete it.
    QFrame* newPanel(const char* name);
    // Turns the hub into a small window showing `panel` alone.
    void showPanelWindow(QWidget* panel, const QString& caption, bool border, int width, int height, int left,
                         int top, bool modal, bool onTop);
    // Hides the panels and returns to the frameless flags. closeEvent calls it before handing the
    // event to QDialog.
    void FormClose();

    // Set as the last act of FormCreate and not reset afterwards by the hub.
    bool created_ = false;
    // The printing's readers of the hub made before this one, handed back
    // when this one goes.
    std::function<QString()> outerNicknameReader_;
    // Stored when the constructor installs its own opener and moved back in the destructor, so
    // hubs that overlap must end in the reverse order of their making.
    std::function<void(const QString& topic)> outerHelpTopicOpener_;
};

} // namespace shell
