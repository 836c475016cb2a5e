/*
 * Turns the rows of table agenda into a weekly grid or a single visit, and runs the checks and SQL
 * that book, change, confirm and delete one. A visit and its activity are tied only by text: the
 * number in vendagerada, taken for an activity's when it contains AT. Changing and confirming
 * first reread the stored row through visit, so a concluded visit is recognised even when the
 * caller's copy is out of date. The statements written here go through one WriteTransaction per
 * operation, and success is reported only after its commit. A query that fails to open is treated
 * like one without rows.
 */
#include "parties/agendarules.h"
#include "data/ledger.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "shell/hub/context.h"
#include "shell/routines/office.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QHash>
#include <algorithm>
#include "shell/cfg.h"

namespace parties::internal {

using namespace Qt::StringLiterals;

namespace {

// Serves both as the key in icatividade and as the ResumoProblema searched in atendcli; with
// another text, save would no longer recognise the activities already stored.
const QString kActivity = u"Agendamento de Visita"_s;
// Null is tested apart because in SQL null<>'N' is not true. The brackets keep each "or" whole
// when further conditions follow, and both vendedor and revenda must have these columns.
const QString kShown = u"(exibiragendavisita<>'N' or exibiragendavisita is null) and (demissao='' or demissao is null)"_s;

// An invalid time becomes the bare word null, without quotes, so that the column is emptied.
QString stamp(const QDateTime& at) { return at.isValid() ? db::sqlDateTime(at) : u"null"_s; }
// QString::number ignores the locale, so the SQL always gets a decimal point: 1234.5 becomes
// 1234.5000.
QString money(double v) { return QString::number(v, 'f', 4); }

// Compares the whole date and time, not the hour: a 14:00 row whose first visit is on Monday comes
// before a 09:00 row whose first visit is on Tuesday. The stable sort keeps the order read among
// equals.
std::vector<WeekRow> sortedWeek(std::vector<WeekRow> rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const WeekRow& a, const WeekRow& b) {
        if (a.vendedor != b.vendedor)
            return a.vendedor < b.vendedor;
        return a.start < b.start;
    });
    return rows;
}

} // namespace

// Qt counts Monday as 1 and Sunday as 7: a Wednesday moves by 1 - 3 = -2 days, a Monday by 0 and a
// Sunday by +1.
QDate weekMonday(const QDate& reference)
{
    // Sunday opens the week that starts the next day.
    return reference.dayOfWeek() == 7 ? reference.addDays(1) : reference.addDays(1 - reference.dayOfWeek());
}

// Read from the settings at each call. The name opens the messages and is also what save and
// confirm store as the author of a booking or confirmation.
QString AgendaRules::nick() const { return shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario); }

// Reads the two tables one after the other, so the resellers follow the salespeople instead of
// being sorted among them.
QStringList AgendaRules::salespeople() const
{
    QStringList names;
    for (const QString& sql : {u"select nome from vendedor where "_s + kShown + u" order by nome"_s,
                               u"select fantasia from revenda where "_s + kShown + u" order by fantasia"_s}) {
        db::Query q(&hub_.ZivaraRede);
        // A failure on one table still leaves the names of the other.
        if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, sql, false))
            continue;
        for (q.first(); !q.eof(); q.next()) {
            const QString name = shell::TrimText(q.field(0).asString());
            // Trimming comes before the comparison, so a name stored with spaces around it is not
            // listed twice; the comparison heeds case.
            if (!name.isEmpty() && !names.contains(name))
                names << name;
        }
    }
    return names;
}

// Salespeople hidden from the agenda count here too, since only the dismissal is tested. The text
// goes out as stored, spaces included; week trims both sides when it compares sectors.
QStringList AgendaRules::sectors() const
{
    QStringList out;
    db::Query q(&hub_.ZivaraRede);
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                     u"select distinct setor from vendedor where (demissao='' or demissao is null) order by setor"_s, false))
        for (q.first(); !q.eof(); q.next())
            if (!shell::TrimText(q.field(0).asString()).isEmpty())
                out << q.field(0).asString();
    return out;
}

// Works in two passes: the visits are folded into rows by salesperson and time of day, then the
// salespeople left without a row get an empty one.
std::vector<WeekRow> AgendaRules::week(const QDate& monday, const QString& salesperson, const QString& sector,
                                      const WeekFilter& filter) const
{
    // Asking for visits of nobody overrides both names. A blank name in the filter falls back to
    // the argument.
    const QString who = filter.withoutSalesperson ? QString()
                        : filter.vendedor.trimmed().isEmpty() ? shell::TrimText(salesperson)
                                                               : shell::TrimText(filter.vendedor);
    // The upper end is exclusive: a visit at 00:00:00 on the next Monday belongs to the next week.
    // The zeros in the format are literal text.
    QString where = u" where datainicio>="_s + db::quote(monday.toString(u"yyyy-MM-dd 00:00:00"_s)) + u" and datainicio<"_s
                    + db::quote(monday.addDays(7).toString(u"yyyy-MM-dd 00:00:00"_s));
    if (filter.withoutSalesperson)
        where += u" and (vendedor='' or vendedor is null)"_s;
    else if (!who.isEmpty())
        where += u" and vendedor="_s + db::quote(who);
    if (!filter.fantasia.trimmed().isEmpty())
        where += u" and fantasia like "_s + db::quote(db::likeText(filter.fantasia.trimmed()) + u"%"_s);
    // Each valid end adds its own condition to the week's limits, so a period can narrow the week
    // but never reach outside it.
    auto period = [&](const char* column, const QDateTime& from, const QDateTime& to) {
        const QString c = QString::fromLatin1(column);
        if (from.isValid())
            where += u" and "_s + c + u">="_s + db::sqlDateTime(from);
        if (to.isValid())
            where += u" and "_s + c + u"<="_s + db::sqlDateTime(to);
    };
    period("datainicio", filter.scheduledFrom, filter.scheduledTo);
    // A limit on datafim also drops the visits not concluded, because a comparison with null is
    // not true in SQL.
    period("datafim", filter.visitedFrom, filter.visitedTo);
    std::vector<WeekRow> rows;
    // Holds positions instead of pointers, since push_back may move the rows in memory.
    QHash<QString, size_t> at;  // salesperson + time
    // The order of this query carries meaning: by datainicio, the first visit read gives a row its
    // earliest start; by recno, the highest one wins a shared cell.
    db::Query q(&hub_.ZivaraRede);
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                     u"select vendedor,datainicio,datahoraconfirmado,datafim,fantasia,recno from agenda"_s + where
                                         + u" order by datainicio,recno"_s,
                                     false)) {
        for (q.first(); !q.eof(); q.next()) {
            // The where clause admits only dates inside the week, so dayOfWeek() runs from 1 to 7
            // and the cell index below from 0 to 6. An invalid date would give 0 and an index out
            // of range.
            const QDateTime start = q.field(1).asDateTime();
            const QString vendedor = q.field(0).asString();
            const QString hora = start.time().toString(u"hh:mm:ss"_s);
            // The date is left out of the key on purpose: visits of one salesperson at 09:00 on
            // Monday and on Thursday share a row and fill two of its cells.
            const QString key = vendedor + QChar(1) + hora;
            auto found = at.find(key);
            if (found == at.end()) {
                found = at.insert(key, rows.size());
                rows.push_back({vendedor, hora, start, {}});
            }
            // Two visits of one salesperson at one day and time share the
            // cell: the last one read shows.
            WeekCell& cell = rows[*found].days[size_t(start.date().dayOfWeek() - 1)];
            // A state counts only when its time is present and valid; the time itself is not kept
            // in the cell.
            cell = {q.field(4).asString(), q.field(5).asInteger(), !q.field(2).isNull() && q.field(2).asDateTime().isValid(),
                    !q.field(3).isNull() && q.field(3).asDateTime().isValid()};
        }
    }
    if (filter.picksVisits())
        return sortedWeek(std::move(rows));
    db::Query people(&hub_.ZivaraRede);
    // Only vendedor is read here, so a reseller appears in the week only through visits.
    if (hub_.sql().OpenQueryRetrying(people, hub_.ZivaraRede, u"select nome,setor from vendedor where "_s + kShown, false)) {
        const QString wantedSector = shell::TrimText(sector);
        for (people.first(); !people.eof(); people.next()) {
            const QString name = people.field(0).asString();
            // The sector limits just these added rows; the visits gathered above are not filtered
            // by it.
            if ((!who.isEmpty() && who != name) || (!wantedSector.isEmpty() && wantedSector != shell::TrimText(people.field(1).asString())))
                continue;
            // One visit at any time of the week is enough to do without the empty row.
            if (std::any_of(rows.begin(), rows.end(), [&](const WeekRow& r) { return r.vendedor == name; }))
                continue;
            rows.push_back({name, {}, {}, {}});
        }
    }
    return sortedWeek(std::move(rows));
}

// The fields are read by position, so the column list and the indexes below must change together.
// A failed query and an unknown recno both give nullopt.
std::optional<Visit> AgendaRules::visit(qint64 recno) const
{
    db::Query q(&hub_.ZivaraRede);
    if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                      u"select recno,vendedor,fantasia,contato,vendagerada,observacao,conclusao,local,valor,datainicio,datafim,"
                                      u"quemmarcou,datahoramarcou,quemconfirmou,datahoraconfirmado from agenda where recno="_s
                                          + QString::number(recno),
                                      false)
        || q.isEmpty())
        return std::nullopt;
    // A null column becomes a null QDateTime. For fim this matters most, since Visit::concluded()
    // rests on its validity.
    auto when = [&](int i) { return q.field(i).isNull() ? QDateTime() : q.field(i).asDateTime(); };
    Visit v;
    v.recno = q.field(0).asInteger();
    v.vendedor = q.field(1).asString();
    v.fantasia = q.field(2).asString();
    v.contato = q.field(3).asString();
    v.vendaGerada = q.field(4).asString();
    v.observacao = q.field(5).asString();
    v.conclusao = q.field(6).asString();
    v.local = q.field(7).asString();
    v.valor = q.field(8).asFloat();
    v.inicio = when(9);
    v.fim = when(10);
    v.quemMarcou = q.field(11).asString();
    v.marcou = when(12);
    v.quemConfirmou = q.field(13).asString();
    v.confirmado = when(14);
    return v;
}

// A failed query counts as inactive: save then books without opening an activity and does not ask
// for the text of the conclusion.
bool AgendaRules::activityActive() const
{
    db::Query q(&hub_.ZivaraRede);
    return hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                        u"select recno from icatividade where nomeatividade="_s + db::quote(kActivity)
                                            + u" and ativo='S' limit 0,1"_s,
                                        false)
           && !q.isEmpty();
}

Refusal AgendaRules::concludedRefusal() const
{
    return {nick() + u", Visita já concluída não é possível alterar !!!"_s, u"OK"_s, ui::clRed, u"Complemento"_s, u"VendaGerada"_s};
}

// The kind found inside the number decides the table: sales and customer orders are sought in
// venda, service orders and quotes in os. A number of none of these kinds passes unchecked.
std::optional<Refusal> AgendaRules::checkDocument(const QString& number) const
{
    // The upper-case copy only serves to find the kind; the query uses the number as typed,
    // trimmed.
    const QString n = shell::TrimText(number).toUpper();
    QString table;
    if (n.contains(data::kind::Sale) || n.contains(data::kind::CustomerOrder))
        table = u"venda"_s;
    else if (n.contains(data::kind::ServiceOrder) || n.contains(data::kind::Quote))
        table = u"os"_s;
    if (table.isEmpty())
        return std::nullopt;
    db::Query q(&hub_.ZivaraRede);
    // Only a row found lets the number pass, so a failed query ends in the refusal below as well.
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                     u"select numero from "_s + table + u" where numero="_s + db::quote(shell::TrimText(number)) + u" limit 0,1"_s,
                                     false)
        && !q.isEmpty())
        return std::nullopt;
    return Refusal{nick() + u", não foi encontrado Movimento com o número ["_s + number + u"]"_s, u"OK"_s, ui::clRed, u"Complemento"_s,
                   u"VendaGerada"_s};
}

// The checks run in order and the first that fails is returned. Next the activity number is drawn,
// and only then does the transaction open. A booking also writes back into v: who booked, when,
// and possibly the activity's number.
std::optional<Refusal> AgendaRules::save(Visit& v, bool isNew) const
{
    const QString n = nick();
    auto refuse = [](const QString& text, const char16_t* page, const char16_t* field) {
        return Refusal{text, u"OK"_s, ui::clRed, QString::fromUtf16(page), QString::fromUtf16(field)};
    };
    // The same right is asked for a booking and for a change.
    if (!hub_.rights().UserHasRight(u"agendavisitaincluir"_s))
        return refuse(n + u" você não tem direito a inluir Agendanento !!!"_s, u"", u"");
    if (shell::TrimText(v.vendedor).isEmpty())
        return refuse(n + u", Nome do Funcionário não pode ficar em Branco !!!"_s, u"Complemento", u"Vendedor");
    // The stored row decides, not v: a change that concludes the visit arrives with fim already
    // set in v and must pass.
    if (!isNew) {
        const auto stored = visit(v.recno);
        if (stored && stored->concluded())
            return concludedRefusal();
    }
    // A visit in the next calendar year passes; one in the year after it is refused. An invalid
    // date skips this check and is caught below.
    if (v.inicio.isValid() && v.inicio.date().year() > QDate::currentDate().year() + 1)
        return refuse(n + u", O ano da visita não pode ser maior que o ano atual !!!"_s, u"Complemento", u"DataInicio");
    // Asked only of a new visit; a change may leave the text blank.
    if (isNew && shell::TrimText(v.observacao).isEmpty())
        return refuse(n + u", não é possível gerar Agendamento sem descrever a Observação !!!"_s, u"Observação", u"Observacao");
    // From here on v.inicio is valid, which the SQL and the ticket below rely on.
    if (!v.inicio.isValid())
        return refuse(n + u", Data Inválida !!!"_s, u"Complemento", u"DataInicio");
    {
        db::Query same(&hub_.ZivaraRede);
        // Only the exact start collides: 09:00 and 09:30 can stand side by side. On a change the
        // visit's own recno is excluded, or it would collide with itself; a new visit excludes 0,
        // the mark of one not stored.
        if (hub_.sql().OpenQueryRetrying(same, hub_.ZivaraRede,
                                         u"select recno from agenda where vendedor="_s + db::quote(v.vendedor) + u" and datainicio="_s
                                             + db::sqlDateTime(v.inicio) + u" and recno<>"_s + QString::number(isNew ? 0 : v.recno)
                                             + u" limit 0,1"_s,
                                         false)
            && !same.isEmpty())
            return refuse(n + u", já existe Visita para ["_s + v.vendedor + u"] no dia ["_s + v.inicio.toString(u"dd/MM/yyyy hh:mm:ss"_s)
                              + u"] não é possível Duplicar !!!"_s,
                          u"Complemento", u"DataInicio");
    }
    if (auto r = checkDocument(v.vendaGerada))
        return r;
    // Read once for both uses: asking for the conclusion and opening the activity.
    const bool active = activityActive();
    if (v.concluded() && active && shell::TrimText(v.conclusao).isEmpty())
        return refuse(n + u", não é possível concluir um atendimento sem descrever a Conclusão !!!"_s, u"Conclusão da Visita", u"Conclusao");

    const QDateTime now = QDateTime::currentDateTime();
    const QString document = shell::TrimText(v.vendaGerada);
    // Tested on an upper-case copy, while document keeps its spelling for the where clauses.
    const bool linked = document.toUpper().contains(u"AT"_s);
    // A visit to come, booked while the activity is active, opens its
    // activity: the number is drawn before the write.
    QString number;
    QString company, responsible;
    if (isNew && !v.concluded() && active) {
        // The name may come from either table that salespeople() lists, so the company is sought
        // among the salespeople first and then the resellers.
        company = hub_.sql().LookupFieldValue(u"vendedor"_s, hub_.ZivaraRede, u"nome"_s, v.vendedor, u"empresa"_s);
        if (company.isEmpty())
            company = hub_.sql().LookupFieldValue(u"revenda"_s, hub_.ZivaraRede, u"fantasia"_s, v.vendedor, u"empresa"_s);
        // The activity goes to the user whose nome is the salesperson's; without one it goes to
        // whoever is booking.
        responsible = hub_.sql().LookupFieldValue(u"senhagr"_s, hub_.ZivaraRede, u"nome"_s, v.vendedor, u"apelido"_s);
        if (responsible.isEmpty())
            responsible = n;
        db::Query open(&hub_.ZivaraRede);
        // An activity with the same subject, deadline and customer is not opened twice. In that
        // case number stays empty and the visit keeps the document it came with.
        const bool exists = hub_.sql().OpenQueryRetrying(open, hub_.ZivaraRede,
                                                         u"select recno from atendcli where ResumoProblema="_s + db::quote(kActivity)
                                                             + u" and prazoconclusao="_s + db::sqlDateTime(v.inicio) + u" and Cliente="_s
                                                             + db::quote(v.fantasia) + u" limit 0,1"_s,
                                                         false)
                            && !open.isEmpty();
        if (!exists) {
            // GeraNumero reports failure by throwing, unlike the queries here. Caught at this
            // point, before the transaction, it ends the booking with no visit written.
            try {
                number = data::moduleOf(hub_).GeraNumero(company.isEmpty() ? shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao) : company, u"AT"_s,
                                                         u"concluid"_s);
            } catch (const db::Error& e) {
                return refuse(n + u", não foi possível numerar a Atividade: "_s + QString::fromStdString(e.what()), u"", u"");
            }
        }
    }

    db::WriteTransaction tx(hub_.ZivaraRede);
    if (!tx.active())
        return refuse(n + u", não foi possível gravar a Visita: "_s + tx.error(), u"", u"");
    db::WriteStatements& w = tx.statements();
    auto q = [](const QString& s) { return db::quote(s); };
    if (isNew && v.concluded()) {
        // A visit recorded after the fact: no booking stamp, no activity.
        w.exec(u"insert into agenda (fantasia,vendedor,contato,valor,datainicio,datafim,vendagerada,conclusao,local,observacao) VALUES ("_s
               + QStringList{q(v.fantasia), q(v.vendedor), q(v.contato), money(v.valor), stamp(v.inicio), stamp(v.fim), q(v.vendaGerada),
                             q(v.conclusao), q(v.local), q(v.observacao)}
                     .join(u',')
               + u")"_s);
    } else if (isNew) {
        // An empty number means that the activity is inactive or already exists; the visit is then
        // stored without a new ticket.
        if (!number.isEmpty())
            // The ticket reads its total as the program writes amounts.
            hub_.office().CreateActivityTicket(number, kActivity, u"NORMAL"_s, company, shell::FormatNumberText(v.valor, 4), responsible, n,
                                                v.inicio.toString(u"dd/MM/yyyy hh:mm:ss"_s), v.vendaGerada, v.observacao, v.contato, v.fantasia,
                                                u"9.99.999"_s, u"ZIVARA"_s);
        // A document given by the user is kept, and only a blank one takes the new number. This
        // follows the ticket, which therefore receives the document as it was given.
        if (document.isEmpty() && !number.isEmpty())
            v.vendaGerada = number;
        // v gets the same user and time that the insert stores, so the caller holds them without
        // rereading.
        v.quemMarcou = n;
        v.marcou = now;
        w.exec(u"insert into agenda (fantasia,vendedor,contato,valor,datainicio,vendagerada,quemmarcou,datahoramarcou,conclusao,local,"
               u"observacao) VALUES ("_s
               + QStringList{q(v.fantasia), q(v.vendedor), q(v.contato), money(v.valor), stamp(v.inicio), q(v.vendaGerada), q(n),
                             stamp(now), q(v.conclusao), q(v.local), q(v.observacao)}
                     .join(u',')
               + u")"_s);
    } else {
        // The end is written only when there is one, and the booking and confirmation columns are
        // not named, so an ordinary change leaves them as they are.
        w.exec(u"update agenda set fantasia="_s + q(v.fantasia) + u",vendedor="_s + q(v.vendedor) + u",datainicio="_s + stamp(v.inicio)
               + u",valor="_s + money(v.valor) + (v.concluded() ? u",datafim="_s + stamp(v.fim) : QString()) + u",contato="_s
               + q(v.contato) + u",vendagerada="_s + q(v.vendaGerada) + u",conclusao="_s + q(v.conclusao) + u",local="_s + q(v.local)
               + u",observacao="_s + q(v.observacao) + u" where recno="_s + QString::number(v.recno));
        if (linked) {
            // The activity closes at the moment of saving, while agenda keeps the end given in
            // v.fim.
            const QString closing = v.concluded() ? u"fim="_s + stamp(now) + u",retornocliente="_s + stamp(now) + u","_s : QString();
            w.exec(u"update atendcli set "_s + closing + u"problema="_s + q(v.observacao) + u",total="_s + money(v.valor)
                   + u",prazoconclusao="_s + stamp(v.inicio) + u",solucao="_s + q(v.conclusao) + u" where numero="_s + q(document));
            const QString note = v.concluded() ? u"<- Visita Concluída por "_s + n + u" ->"_s : u"<- Alteração feita por "_s + n + u" ->"_s;
            // Puts the entry back to unread and open and adds the note on a new line. Without
            // ifnull a null andamento would make the whole concat null and lose the note.
            w.exec(u"update andamat set inicio="_s + stamp(now) + u",lido=null,fim=null,andamento=concat(ifnull(andamento,''),"_s
                   + q(u"\r\n"_s + note) + u") where numero="_s + q(document) + u" and Atendente<>"_s + q(u"DEVEZI"_s));
        }
    }
    // A failed statement stops the test before commit is called; the refusal then carries the
    // error of whichever of the two failed.
    if (w.ok() && tx.commit())
        return std::nullopt;
    return refuse(n + u", não foi possível gravar a Visita, nada foi alterado: "_s + (w.ok() ? tx.error() : w.error()), u"", u"");
}

std::optional<Refusal> AgendaRules::confirm(Visit& v) const
{
    // The state and the document number both come from the stored row, so edits not yet saved in v
    // have no bearing on the confirmation.
    const auto stored = visit(v.recno);
    if (!stored)
        return std::nullopt;
    if (stored->concluded())
        return concludedRefusal();
    const QString n = nick();
    const QDateTime now = QDateTime::currentDateTime();
    const QString document = shell::TrimText(stored->vendaGerada);
    db::WriteTransaction tx(hub_.ZivaraRede);
    db::WriteStatements& w = tx.statements();
    w.exec(u"update agenda set quemconfirmou="_s + db::quote(n) + u",datahoraconfirmado="_s + stamp(now) + u" where recno="_s
           + QString::number(v.recno));
    // Reopens the activity's entries as save does after a change, with a note of its own.
    if (document.toUpper().contains(u"AT"_s))
        w.exec(u"update andamat set inicio="_s + stamp(now) + u",lido=null,fim=null,andamento=concat(ifnull(andamento,''),"_s
               + db::quote(u"\r\n<- Confirmada Visita por "_s + n + u" ->"_s) + u") where numero="_s + db::quote(document)
               + u" and Atendente<>"_s + db::quote(u"DEVEZI"_s));
    if (!(tx.active() && w.ok() && tx.commit()))
        return Refusal{n + u", não foi possível confirmar a Visita: "_s + (w.ok() ? tx.error() : w.error()), u"OK"_s, ui::clRed, {}, {}};
    // Set only after the commit, so after a refusal v still shows its former confirmation.
    v.quemConfirmou = n;
    v.confirmado = now;
    return std::nullopt;
}

// An empty text means that the deletion failed; otherwise the text tells whether receivables went
// too.
QString AgendaRules::remove(const Visit& v) const
{
    const QString n = nick();
    const QString document = shell::TrimText(v.vendaGerada);
    QString detail = u"Exclusão do Agendamento para Cliente "_s + v.fantasia;
    QString message = n + u", Exclusão de Agendamento realizado com sucesso."_s;
    db::WriteTransaction tx(hub_.ZivaraRede);
    db::WriteStatements& w = tx.statements();
    if (document.toUpper().contains(u"AT"_s)) {
        // Every receivable of the activity still open goes with the visit:
        // its own rows (the number alone or with its instalment), of the
        // visited customer, never another activity's whose number begins
        // with it.
        const QString open = u" from recpag where "_s + data::ledger::documentCondition(document) + u" and Cliente="_s
                             + db::quote(v.fantasia) + u" and tipo='2' and datapagamento is null"_s;
        // The probe and the delete share one condition, so the message speaks of receivables only
        // when there was an open one to delete.
        db::Query found(&hub_.ZivaraRede);
        if (hub_.sql().OpenQueryRetrying(found, hub_.ZivaraRede, u"select recno"_s + open + u" limit 0,1"_s, false) && !found.isEmpty()) {
            w.exec(u"delete"_s + open);
            detail += u" inclusive Financeiro associado."_s;
            message = n + u", Exclusão de Agendamento realizado com sucesso inclusive Financeiro associado."_s;
        }
    }
    // Shares the transaction with the delete of the receivables, so neither is committed without
    // the other. The activity's own rows in atendcli and andamat are not touched.
    w.exec(u"delete from agenda where recno="_s + QString::number(v.recno));
    if (!(tx.active() && w.ok() && tx.commit()))
        return {};
    // Written after the commit, so that the log never records a deletion that did not take place.
    hub_.auditLog().WriteAuditLog(u"Agenda Visita Exclusão"_s, detail);
    return message;
}

} // namespace parties::internal
