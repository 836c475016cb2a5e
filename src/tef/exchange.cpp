// The exchange files of the TEF managers: the request kinds, the answers
// and what is kept of them, the transaction number, the marker and the
// clean-up set.
#include "tef/routines.h"
#include "fiscal/fiscal_api.h"
#include "platform/db/query.h"
#include "platform/os/drive.h"
#include "platform/os/files.h"
#include "platform/ui/pacing.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <QFileInfo>
#include <QRegularExpression>

namespace tef::internal {

using namespace Qt::StringLiterals;

namespace {

// The exchange paths are kept in Windows form and go through tefPath before any file is touched.
const QString kBaneseReq = u"\\bcard\\req\\pergunta.txt"_s;

// Only blank lines at the end are dropped. Those in between stay, because parseResponse counts
// voucher lines by their position.
QStringList fileLines(const QString& path)
{
    QStringList lines = os::readLines(path);
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// The comparison is exact and case-sensitive: "visanet" or "VISA" gives Group::None. Callers
// holding a name in another form need confirmationGroupOf or must convert it first.
Group groupOf(const QString& rede)
{
    if (rede == u"AMEX"_s || rede == u"VISANET"_s || rede == u"REDECARD"_s)
        return Group::Dial;
    if (rede == u"HIPERCARD"_s)
        return Group::Hiper;
    if (rede == u"TECBAN"_s)
        return Group::Tecban;
    if (rede == u"BANESE"_s)
        return Group::Banese;
    return Group::None;
}

// This accepts more than groupOf: case does not matter, and the short names "VISA" and "HCARD"
// find their manager too.
Group confirmationGroupOf(const QString& rede)
{
    const QString r = rede.toUpper();
    // "VISA" is confirmed in the dial folder like "VISANET": a printed
    // voucher left unconfirmed would be undone by the manager.
    if (r == u"VISA"_s)
        return Group::Dial;
    if (r == u"HCARD"_s)
        return Group::Hiper;
    return groupOf(r);
}

// Each part of the path is looked up in its folder without regard to case, since the disk may
// spell it otherwise: "\tef_dial\resp" finds "TEF_DIAL/Resp" under the drive root. A part with no
// match is kept as written, so a path that does not exist yet still comes out and can be created.
QString tefPath(const QString& windowsPath)
{
    QString path = os::driveRoot();
    QString rest = windowsPath;
    rest.replace(u'\\', u'/');
    // A drive letter is cut off, as the drive root takes its place: "C:/x" becomes "/x".
    if (rest.size() > 1 && rest[1] == u':')
        rest = rest.mid(2);
    for (const QString& part : rest.split(u'/', Qt::SkipEmptyParts)) {
        QString chosen = part;
        const QStringList entries = QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString& e : entries)
            if (e.compare(part, Qt::CaseInsensitive) == 0) {
                chosen = e;
                break;
            }
        path += u'/' + chosen;
    }
    return path;
}

// The amount goes out in cents without a separator: 12.5 is formatted as "12.50" and ends as
// "1250". Two decimals are always written, so zero gives "000".
QString amountField(double valor)
{
    return QString::asprintf("%8.2f", valor).replace(u'.', u',').remove(u',').trimmed();
}

// A comma in the text makes the points thousands separators: "1.234,56" becomes 1234.56 and then
// "123456". Without a comma the point is the decimal one, so "12.50" gives "1250". Empty or
// unreadable text counts as zero.
QString amountFieldOfText(const QString& valorVenda)
{
    QString text = valorVenda.trimmed();
    if (text.contains(u','))
        text.remove(u'.');
    text.replace(u',', u'.');
    bool ok = false;
    const double value = text.toDouble(&ok);
    return amountField(ok ? value : 0);
}

// "0" and "00" approve, while an empty status does not. The digits are checked first because the
// conversion also returns 0 for text it cannot read, which would pass for an approval.
bool approvingStatus(const QString& status)
{
    const QString s = status.trimmed();
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (!c.isDigit())
            return false;
    return s.toLongLong() == 0;
}

// The amount in cents is filled with zeros to twelve digits behind the fixed prefix: 12.5 ends in
// "000000001250". The expression removes whatever separator the formatting left.
QString baneseSaleRecord(double valor)
{
    QString digits = QString::asprintf("%.2f", valor);
    digits.remove(QRegularExpression(u"[^0-9]"_s));
    return u"SPOOOOTTTTC"_s + digits.rightJustified(12, u'0');
}

// The first 24 characters are skipped and the rest is cut into lines of 40. The trimmed length
// sets the end, so trailing blanks add no empty lines: with 100 characters the cuts start at 24
// and 64. An answer of 24 characters or fewer gives no lines.
QStringList baneseVoucher(const QString& answer)
{
    QStringList lines;
    const QString trimmed = answer.trimmed();
    for (int start = 24; start < trimmed.size(); start += 40)
        lines << answer.mid(start, 40);
    return lines;
}

// The text starts after the ten characters of "029-001 = ". Hiper lines lose their quotes and
// outer blanks, while the default case keeps the blanks, so the voucher's columns stay aligned.
QString voucherLineText(const QString& line, Group group)
{
    switch (group) {
    case Group::Hiper:
        return line.mid(10).remove(u'"').trimmed();
    case Group::Tecban:
        // The first and last characters of the value are cut by position, so quotes inside the
        // text remain: a 15-character line ending in "ABC" within quotes yields the 3 characters
        // from position 11. The lower bound matters because mid takes a negative length as "up to
        // the end".
        return line.mid(11, std::max<qsizetype>(0, line.size() - 12));
    default:
        return line.mid(10).remove(u'"');
    }
}

QString TefRoutines::programFile(const QString& name) const { return hub_.inProgramFolder(name); }
QString TefRoutines::markerPath() const { return programFile(u"result.001"_s); }

void TefRoutines::writeMarker() { os::writeLines(markerPath(), {u"Espera TEF"_s}); }

// The voucher texts in memory go together with the files, so whatever a caller still needs of them
// must be taken before. With requestsToo false the requests stay, which settlePendingCards uses
// when it has just written one. The dial request is not in either list, so the confirmation that
// ConfirmaTEF has just sent survives this call.
void TefRoutines::ApagaArquivosTEF(bool requestsToo)
{
    sessao.LinhasComprovante.clear();
    TEFBuffer.clear();
    TEFCupom.clear();
    // The prefix "PROGRAM:" marks a file of the program folder and is cut off by its eight
    // characters. The copy intpos.999 has to go with the answers, as LeRespostaTEF falls back on
    // it and would read an old transaction as the new one.
    for (const QString& f :
         {u"\\tef_dial\\resp\\intpos.sts"_s, kDialResp, u"PROGRAM:intpos.999"_s, u"\\bcard\\resp\\resposta.txt"_s,
          u"\\bcard\\resp\\status.txt"_s, u"\\HiperTef\\resp\\intpos.sts"_s, kHiperResp,
          u"\\HiperTEF\\HiperLINK\\resp\\intpos.sts"_s, kHiperLinkResp, u"\\tef_disc\\resp\\intpos.sts"_s, kTecbanResp,
          u"\\tef_disc\\TecBan\\resp\\intpos.sts"_s, kTecbanResp2})
        QFile::remove(f.startsWith(u"PROGRAM:"_s) ? programFile(f.mid(8)) : tefPath(f));
    if (requestsToo)
        for (const QString& f : {kBaneseReq, kHiperReq, kHiperLinkReq, kTecbanReq, u"\\tef_disc\\TecBan\\REQ\\intpos.001"_s})
            QFile::remove(tefPath(f));
}

// One statement draws the number, so two tills never share one.
QString TefRoutines::drawIdentification()
{
    // LAST_INSERT_ID with an argument stores the value and also hands it back as this connection's
    // insert id, so no second read is needed. A counter at 41 becomes 42 and 42 is returned; a
    // null counter starts at 1.
    db::ExecResult r = hub_.ZivaraRede.execute(u"update contador set Tef=LAST_INSERT_ID(coalesce(Tef,0)+1) limit 1"_s);
    // No row changed means the table is still empty. A row with 0 is inserted and the draw
    // repeated, which then gives 1.
    if (r.ok && r.affectedRows == 0) {
        hub_.ZivaraRede.execute(u"insert into contador (Tef) values (0)"_s);
        r = hub_.ZivaraRede.execute(u"update contador set Tef=LAST_INSERT_ID(coalesce(Tef,0)+1) limit 1"_s);
    }
    qint64 id = r.ok ? qint64(r.insertId) : 0;
    // When the draw brought no number, the counter is read as it stands. If that finds nothing
    // either, the identification becomes "0".
    if (id <= 0) {
        db::Query q;
        if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select Tef from contador limit 0,1"_s, false) && !q.isEmpty())
            id = shell::ParseIntegerText(q.field(0).asString());
    }
    sessao.IdentificacaoTef = QString::number(id);
    return sessao.IdentificacaoTef;
}

namespace {
// How long a request may wait for the manager to take the one before it.
constexpr qint64 kRequestTakenWithinMs = 10000;
} // namespace

// A request is written under a temporary name in the destination folder
// and renamed, so a manager never takes half a file. With `replace` false
// an existing request is left and the new one is not delivered.
bool TefRoutines::writeRequest(const QString& destination, const QStringList& lines, bool replace)
{
    // The request is first written whole in the program folder. That file is not removed here;
    // callers such as RequisitaVendaTEF delete it after delivery.
    const QString local = programFile(u"intpos.001"_s);
    os::writeLines(local, lines);
    const QString target = tefPath(destination);
    // This refusal leaves writeError_ untouched, unlike the failures below, so false alone does
    // not mean that a new error text is there.
    if (QFile::exists(target) && !replace)
        return false;
    // The request folder is the program's to make: a manager started on a
    // new drive folder finds its request there.
    const QString folder = QFileInfo(target).path();
    if (!QDir().mkpath(folder)) {
        writeError_ = writeErrorText(folder);
        return false;
    }
    // A request never takes the place of one the manager has not taken yet
    // (two cards confirmed one after the other: the first would stay
    // unconfirmed and be undone while the sale counts it paid). The manager
    // takes a request by removing it; one that takes nothing for a while is
    // not waited for longer.
    QElapsedTimer waited;
    // The elapsed timer does not depend on the system clock, so a change of the time neither
    // shortens nor stretches the wait.
    waited.start();
    while (QFile::exists(target) && waited.elapsed() < kRequestTakenWithinMs)
        ui::waitBetweenLooks(5);
    const QString temporary = target + u".tmp"_s;
    // Both names must be free, because QFile's copy and rename do not overwrite an existing file.
    QFile::remove(temporary);
    QFile::remove(target);
    if (!QFile::copy(local, temporary) || !QFile::rename(temporary, target)) {
        // A half-delivered request must not stay in the manager's folder, so the temporary file
        // goes before the failure is reported.
        QFile::remove(temporary);
        writeError_ = writeErrorText(folder);
        return false;
    }
    return true;
}

// The text begins with a comma, like those settlePendingCards gives to nick, because it continues
// a sentence that something else opens.
QString TefRoutines::writeErrorText(const QString& folder) const
{
    return u", não foi possível gravar o pedido ao gerenciador TEF na pasta ["_s + QDir::toNativeSeparators(folder)
           + u"]: nada foi cobrado no cartão. Verifique se a pasta do drive ["_s
           + QDir::toNativeSeparators(os::driveRoot()) + u"] existe e aceita gravação e faça o pagamento de novo !!!"_s;
}

namespace {

// The field number, the "-000" part and " = " fill exactly ten characters. The readers rely on
// that: left(3) gives the field and mid(10) the value.
QStringList header(const QString& kind, const QString& id) { return {u"000-000 = "_s + kind, u"001-000 = "_s + id}; }
const QString kEnd = u"999-999 = 0"_s;

} // namespace

// The pacing may shorten the two seconds, but the timer never gets less than 10 ms.
void TefRoutines::startTimer() { timer_->start(std::max(ui::paced(2000), 10)); }

// Old answers are deleted before the request goes out, otherwise one of them could be read as the
// answer to this sale. The identification must already be drawn, as this method takes it from the
// session as it is.
void TefRoutines::RequisitaVendaTEF()
{
    ApagaArquivosTEF();
    const QString rede = campos.EdNomeRede;
    QStringList lines = header(u"CRT"_s, sessao.IdentificacaoTef);
    lines << u"002-000 = "_s + campos.NCupom << u"003-000 = "_s + amountFieldOfText(campos.ValorVenda);
    if (rede == u"HIPERCARD"_s || rede == u"TECBAN"_s) {
        lines << u"031-000 = 10"_s << u"041-000 = 001"_s << kEnd;
        if (rede == u"HIPERCARD"_s)
            ui::pause(1000);
        writeRequest(rede == u"HIPERCARD"_s ? kHiperReq : kTecbanReq, lines, true);
        if (rede == u"HIPERCARD"_s)
            ui::pause(1000);
    } else {
        // Any network other than the two above is sent through the dial folder, with the extra
        // field 004 in place of 031 and 041.
        lines << u"004-000 = 0"_s << kEnd;
        writeRequest(kDialReq, lines, true);
    }
    QFile::remove(programFile(u"intpos.001"_s));
    startTimer();
}

// A cheque goes to the dial folder whatever the network name says. The identification is taken
// from the session and not drawn here.
void TefRoutines::RequestTefCheque()
{
    ApagaArquivosTEF();
    QStringList lines = header(u"CHQ"_s, sessao.IdentificacaoTef);
    lines << u"002-000 = "_s + campos.NCupom << u"003-000 = "_s + amountFieldOfText(campos.ValorVenda) << kEnd;
    writeRequest(kDialReq, lines, true);
    QFile::remove(programFile(u"intpos.001"_s));
    startTimer();
}

// Unlike RequestTefCheque this draws its own number, and it must do so before the header is built.
// With replace false, a request still lying in the folder stays and this one is not delivered.
void TefRoutines::RequestTefChequeHiperTecban()
{
    drawIdentification();
    ApagaArquivosTEF();
    QStringList lines = header(u"CHQ"_s, sessao.IdentificacaoTef);
    lines << u"003-000 = "_s + amountFieldOfText(campos.ValorVenda) << kEnd;
    ui::pause(500);
    writeRequest(kTecbanReq, lines, false);
    QFile::remove(programFile(u"intpos.001"_s));
    startTimer();
}

// For a network outside the three groups nothing is written and no timer starts.
void TefRoutines::RequestTefAdministrative()
{
    const QString rede = campos.EdNomeRede;
    const Group g = groupOf(rede);
    if (g == Group::Dial || g == Group::Hiper || g == Group::Tecban) {
        ApagaArquivosTEF();
        QStringList lines = header(u"ADM"_s, sessao.IdentificacaoTef);
        if (sessao.CodigoAdministrativo == u"CANC"_s)
            lines << u"011-000 = 10"_s;
        lines << kEnd;
        if (g == Group::Dial) {
            writeRequest(kDialReq, lines, true);
        } else {
            ui::pause(500);
            // Administrative requests for Hiper go to the HiperLINK folder, while its sales and
            // confirmations use kHiperReq.
            writeRequest(g == Group::Hiper ? kHiperLinkReq : kTecbanReq, lines, false);
        }
        QFile::remove(programFile(u"intpos.001"_s));
        startTimer();
    }
    // The code is cleared even when nothing was sent, so that a cancellation cannot leak into the
    // next administrative request.
    sessao.CodigoAdministrativo.clear();
}

// Neither the old answers nor the timer are touched here; a caller that expects an answer has to
// see to both.
void TefRoutines::writeActivation(const QString& destination, bool replace)
{
    writeRequest(destination, header(u"ATV"_s, sessao.IdentificacaoTef) << kEnd, replace);
}

// True also means that there was nothing to send here: Hiper and Tecban are confirmed by
// ConfirmTefHiperTecban. False comes when the dial request could not be written, and
// settlePendingCards then keeps the card for another try.
bool TefRoutines::ConfirmaTEF()
{
    const Group g = confirmationGroupOf(campos.EdNomeRede);
    if (campos.EdNomeRede == u"BANESE"_s) {
        os::writeLines(programFile(u"pergunta.txt"_s), {u"CFOOOOTTTT00"_s});
        // The old question is removed first because QFile::copy refuses to replace an existing
        // file.
        QFile::remove(tefPath(kBaneseReq));
        QFile::copy(programFile(u"pergunta.txt"_s), tefPath(kBaneseReq));
        return true;
    }
    if (g != Group::Dial)
        return true;
    QStringList lines = header(u"CNF"_s, sessao.IdentificacaoTef);
    lines << u"002-000 = "_s + campos.NCupom << u"010-000 = "_s + sessao.RedeRetorno
          << u"012-000 = "_s + sessao.NsuRetorno << u"022-000 = "_s + sessao.Campo022
          << u"027-000 = "_s + sessao.Campo027 << kEnd;
    ui::pause(1000);
    // The confirmation goes out before the answer it confirms is cleared:
    // until then a start finds the card and confirms it.
    const bool sent = writeRequest(kDialReq, lines, true);
    QFile::remove(programFile(u"intpos.001"_s));
    ApagaArquivosTEF();
    // The kept card is dropped only once its confirmation is in the folder; otherwise the next
    // settling could no longer find it. The card is recognised by the session's answer fields,
    // which the clean-up above leaves in place.
    if (sent)
        dropCurrentCard();
    ui::pause(1000);
    hub_.auditLog().WriteAuditLog(u"TEF Confirmação"_s, u"Gerando Arquivo de Retorno."_s + u"\r\n"_s + lines.join(u"\r\n"_s));
    return sent;
}

// The immediate confirmation copies the answer that the poll accepted; the
// answer file itself may already be gone.
void TefRoutines::ConfirmTefHiperTecban()
{
    const Group g = confirmationGroupOf(campos.EdNomeRede);
    if (g != Group::Hiper && g != Group::Tecban)
        return;
    ui::pause(500);
    // The shared header is not used, because the number must be that of the accepted answer, whose
    // field 001 is copied below, and not the session's current one.
    QStringList lines{u"000-000 = CNF"_s};
    for (const QString& l : acceptedLines_) {
        const QString field = l.left(3);
        // The line is rebuilt from its field number and value, so "012-000 = 123456" comes out the
        // same. Other fields, the voucher lines among them, are left out.
        if (field == u"001"_s || field == u"010"_s || field == u"012"_s || field == u"027"_s)
            lines << field + u"-000 = "_s + l.mid(10);
    }
    lines << kEnd;
    writeRequest(g == Group::Hiper ? kHiperReq : kTecbanReq, lines, true);
}

// This asks the manager to undo a transaction, and like ConfirmaTEF it returns true when the
// network has nothing to send. The network, NSU and fields 022 and 027 come from the last parsed
// answer, so that answer must have been read or restored before.
bool TefRoutines::SendTefNonConfirmation()
{
    const QString rede = campos.EdNomeRede;
    if (rede.toUpper() == u"BANESE"_s) {
        os::writeLines(programFile(u"pergunta.txt"_s), {u"ER"_s});
        QFile::remove(tefPath(kBaneseReq));
        QFile::copy(programFile(u"pergunta.txt"_s), tefPath(kBaneseReq));
        return true;
    }
    const Group g = confirmationGroupOf(rede);
    if (g != Group::Dial && g != Group::Hiper && g != Group::Tecban)
        return true;
    ApagaArquivosTEF();
    QStringList lines = header(u"NCN"_s, sessao.IdentificacaoTef);
    // The dial request carries the coupon even when it is blank. The other two carry the amount,
    // and the coupon only when there is one.
    if (g == Group::Dial) {
        lines << u"002-000 = "_s + campos.NCupom;
    } else {
        lines << u"003-000 = "_s + amountFieldOfText(campos.ValorVenda);
        if (!campos.NCupom.trimmed().isEmpty())
            lines << u"002-000 = "_s + campos.NCupom;
    }
    lines << u"010-000 = "_s + sessao.RedeRetorno << u"012-000 = "_s + sessao.NsuRetorno
          << u"022-000 = "_s + sessao.Campo022 << u"027-000 = "_s + sessao.Campo027 << kEnd;
    const bool sent = writeRequest(g == Group::Dial ? kDialReq : g == Group::Hiper ? kHiperReq : kTecbanReq, lines, true);
    // As with the confirmation, a request that was not written leaves the card kept, so the
    // undoing can be tried again.
    if (sent)
        dropCurrentCard();
    QFile::remove(programFile(u"intpos.001"_s));
    return sent;
}

// The result is true on every path, even when no answer was found. Whether the card was approved
// has to be read from the session, above all from StatusRetorno.
bool TefRoutines::LeRespostaTEF()
{
    sessao.QuantidadeLinhasComprovante = 0;
    const QString rede = campos.EdNomeRede;
    const Group g = groupOf(rede);
    QStringList lines;
    // A name outside the groups (a till whose network is not known yet)
    // reads the dial folder, as the poll looks there for it.
    if (g == Group::Dial || (g == Group::None && rede != u"HCARD"_s)) {
        const QString resp = tefPath(kDialResp);
        const QString copy = programFile(u"intpos.999"_s);
        if (QFile::exists(resp)) {
            // An existing copy is not replaced. It stands in for the dial answer once the
            // manager's own file is gone.
            if (!QFile::exists(copy))
                QFile::copy(resp, copy);
            lines = fileLines(resp);
        } else if (QFile::exists(copy)) {
            lines = fileLines(copy);
        } else {
            return true;
        }
    } else if (g == Group::Hiper || g == Group::Tecban) {
        const QStringList files = g == Group::Hiper ? QStringList{kHiperLinkResp, kHiperResp}
                                                    : QStringList{kTecbanResp, kTecbanResp2};
        // The loop does not stop at the first hit, so with both files present the last in the list
        // wins: kHiperResp over kHiperLinkResp. With neither, the empty list still goes to
        // parseResponse, which clears the status.
        for (const QString& f : files)
            if (QFile::exists(tefPath(f)))
                lines = fileLines(tefPath(f));
    } else {
        return true;
    }
    parseResponse(lines, g);
    return true;
}

// Fields missing from the answer keep their earlier session values, except the status and the
// voucher line count. That is why restoreCard starts from a fresh TefRecord. If a field comes
// twice, the later line wins.
void TefRoutines::parseResponse(const QStringList& lines, Group g)
{
    TEFBuffer = lines;
    // An answer without a status approves nothing.
    sessao.StatusRetorno.clear();
    sessao.QuantidadeLinhasComprovante = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const QString field = line.left(3);
        const QString value = line.mid(10);
        if (field == u"000"_s) {
            sessao.TipoRetorno = value;
        } else if (field == u"001"_s) {
            sessao.IdentificacaoRetorno = value;
            // In recovery the session takes over the answer's number, so that a confirmation
            // written next names the transaction being recovered.
            if (sessao.ModoRecuperacao)
                sessao.IdentificacaoTef = value;
        } else if (field == u"002"_s && g == Group::Dial) {
            sessao.DocumentoRetorno = value;
        } else if (field == u"003"_s) {
            // The value is in cents: "1250" becomes 12.5 and is stored as "12,5", without the
            // trailing zero. "12.50" gives the same, as its point is removed first.
            // amountFieldOfText turns the text back into "1250" for later requests.
            QString number = value;
            const qsizetype dot = number.indexOf(u'.');
            if (dot >= 0)
                number.remove(dot, 1);
            const double amount = shell::ParseFloatText(number) / 100.0;
            campos.ValorVenda = QString::number(amount, 'g', 15).replace(u'.', u',');
            sessao.ValorRetorno = campos.ValorVenda;
        } else if (field == u"009"_s) {
            sessao.StatusRetorno = value;
        } else if (field == u"010"_s) {
            sessao.RedeRetorno = value;
            // The panel's network now follows the answer, so later calls choose their folder by
            // this name. The group g used for the rest of this answer stays as it was passed in.
            campos.EdNomeRede = value.toUpper();
        } else if (field == u"012"_s) {
            sessao.NsuRetorno = value;
            campos.EdNumeroTransacao = value;
        } else if (field == u"013"_s) {
            sessao.Campo013 = value;
        } else if (field == u"022"_s) {
            sessao.Campo022 = value;
        } else if (field == u"023"_s) {
            sessao.Campo023 = value;
        } else if (field == u"025"_s) {
            sessao.Campo025 = value;
        } else if (field == u"026"_s) {
            sessao.Campo026 = value;
        } else if (field == u"027"_s) {
            sessao.Campo027 = value;
        } else if (field == u"028"_s && line.mid(4, 3) == u"000"_s) {
            bool ok = false;
            // An unreadable count gives zero lines, and the loop below is then skipped through ok.
            const int count = value.trimmed().toInt(&ok);
            sessao.QuantidadeLinhasComprovante = ok ? count : 0;
            TEFCupom.clear();
            // The count is the manager's word: a huge one reads to the end.
            const qsizetype last = std::min<qsizetype>(qsizetype(i) + std::max(count, 0), lines.size() - 1);
            for (qsizetype j = i + 1; ok && j <= last; ++j)
                if (lines[j].startsWith(u"029"_s))
                    TEFCupom << voucherLineText(lines[j], g);
        } else if (field == u"030"_s) {
            // While recovering, the operator's text is taken only from a dial answer, and the
            // customer's text below not at all, so the texts already on the panel stay.
            if (g == Group::Dial || !sessao.ModoRecuperacao)
                campos.msgoperador = value;
        } else if (field == u"031"_s) {
            if (!sessao.ModoRecuperacao)
                campos.msgcliente = value;
        }
    }
    // The copies are made after the whole answer is read, so the fiscal side does not get a mix of
    // two transactions.
    publish();
}

// The fiscal front's copies of the panel fields, which the drivers read.
void TefRoutines::publish()
{
    // Without a fiscal session there is nothing to fill and the answer stays in the TEF session
    // alone. TefIdentificacao gets the session's request number, which equals the answer's own in
    // recovery.
    if (fiscal::FiscalSession* s = fiscal::currentSession()) {
        s->state.EdNomeRede = campos.EdNomeRede;
        s->state.NCupom = campos.NCupom;
        s->state.ValorVenda = campos.ValorVenda;
        s->state.TefRede = sessao.RedeRetorno;
        s->state.TefNsu = sessao.NsuRetorno;
        s->state.TefIdentificacao = sessao.IdentificacaoTef;
    }
}

} // namespace tef::internal
