// The save rules and delete guards run from their definitions, and the hooks
// of the tables whose rules no definition can say.
#include "lookup/hooks.h"
#include "lookup/runtime.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"

namespace lookup::internal {

namespace {

// Names are matched without regard to case and the first set wins, so a second set under the same
// dataset name would stay unread. Null means the dataset has no rules, and runSaveRules then lets
// the save pass.
const RuleSet* rulesOf(const QString& dataset)
{
    for (const RuleSet& s : ruleSets())
        if (dataset.compare(QLatin1String(s.dataset), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

const GuardDef* guardsOf(const QString& dataset)
{
    for (const GuardDef& g : guardDefs())
        if (dataset.compare(QLatin1String(g.dataset), Qt::CaseInsensitive) == 0)
            return &g;
    return nullptr;
}

QString listText(const char* list) { return QString::fromUtf8(list); }

// Answers true when the rule is violated. It only tests: the value arrives already trimmed if the
// rule asked for it, and messages and refusals are left to runSaveRules.
bool broken(SaveContext& c, const SaveRule& rule, const QString& value)
{
    const QString table = rule.table ? QString::fromUtf8(rule.table) : QString();
    // A rule without a column searches the table column that has the field's own name.
    const QString column = QString::fromUtf8(rule.column ? rule.column : rule.field);
    switch (rule.check) {
    case Check::Empty: return value.isEmpty();
    case Check::Apostrophe: return value.contains(QLatin1Char('\''));
    // Whole entries are compared, case included: with "A|B|C", "B" passes while "b" and "A|B" are
    // broken. An empty value is broken too, unless the list has an empty entry or the rule carries
    // SkipEmpty.
    case Check::NotInList: return !listText(rule.list).split(QLatin1Char('|')).contains(value);
    // Here a match is the fault. Only the value is lower-cased, so the list has to be written in
    // lower case: with "abc def", the value "BC" is broken because "bc" occurs in it.
    case Check::InsideText: return !value.isEmpty() && listText(rule.list).contains(value.toLower());
    // This is a substring test on "S N", so "S", "N" and a single blank pass, and "s" or "X" is
    // broken. Empty passes.
    case Check::NotSN: return !value.isEmpty() && !QStringLiteral("S N").contains(value);
    case Check::Missing: return !rowExists(c.hub(), c.connection(rule.base), table, column, value);
    case Check::Found: return rowExists(c.hub(), c.connection(rule.base), table, column, value);
    case Check::Duplicate: {
        // The row being saved is left out by its recno; otherwise saving an unchanged row would
        // find itself as its own duplicate.
        QString extra = QStringLiteral(" and recno<>") + db::quote(c.recno());
        if (rule.sameAs) {
            // The text is cut at its first '=': the left part is the table's column, the right
            // part the dataset field that supplies the value. "empresa=EMPRESA" with "01" in the
            // row adds " and empresa='01'", so equal values in different companies do not clash.
            const QString same = QString::fromUtf8(rule.sameAs);
            const int eq = int(same.indexOf(QLatin1Char('=')));
            extra += QStringLiteral(" and ") + same.left(eq) + QLatin1Char('=')
                + db::quote(c.text(same.mid(eq + 1).toUtf8().constData()));
        }
        return rowExists(c.hub(), c.connection(rule.base), table, column, value, extra);
    }
    // runSaveRules runs hook rules itself before it gets here; the case only completes the switch.
    case Check::Hook: return false;
    }
    return false;
}

} // namespace

// Rules run in the order of the definition. Nothing in the loop stops after a refusal: it counts
// on c.refuse not returning, and so do the hooks below, which go on to use what a check has just
// established.
void runSaveRules(SaveContext& c)
{
    const RuleSet* set = rulesOf(c.dataset);
    if (!set)
        return;
    for (const SaveRule& rule : set->rules) {
        // Hooks come before rule.field is read, since a hook rule may leave it null. A hook can
        // also change the row, as mesasGrava does, so its place in the list decides which value
        // later rules see.
        if (rule.check == Check::Hook) {
            rule.hook(c);
            continue;
        }
        const QString field = QString::fromUtf8(rule.field);
        if ((rule.flags & rf::IfVisible) && !c.module.fieldVisible(c.dataset, field))
            continue;
        QString value = c.text(rule.field);
        // Only the copy under test, which also goes into the message, is trimmed; the row keeps
        // its text as typed.
        if (rule.flags & rf::Trim)
            value = value.trimmed();
        // This has to follow the trimming, so that with both flags a value of blanks alone counts
        // as empty and passes.
        if ((rule.flags & rf::SkipEmpty) && value.isEmpty())
            continue;
        if (!broken(c, rule, value))
            continue;
        QString message = QString::fromUtf8(rule.message);
        message.replace(QStringLiteral("%1"), value);
        // An informative rule shows its message and moves on to the next rule, which may still
        // refuse the save.
        if (rule.flags & rf::Goes) {
            showMessage(nickname(c.hub()) + message, QStringLiteral("OK"),
                        rule.caption ? QString::fromUtf8(rule.caption) : QString());
            continue;
        }
        c.refuse(message, rule.focus, rule.field, rule.flags);
    }
}

// A guard that finds a row works in one of two ways: with a message it refuses at once, otherwise
// it only notes a place, and the refusal waits until all guards have run. So a later guard's
// message goes ahead of a place noted earlier.
void runDeleteGuards(DeleteContext& c)
{
    const GuardDef* def = guardsOf(c.dataset);
    if (!def)
        return;
    QString place;
    QString placeField;
    for (const DeleteGuard& g : def->guards) {
        // Hook guards have no need of a field or table, so they run before g.field is read. A hook
        // refuses by itself or simply returns to let the other guards run.
        if (g.hook) {
            g.hook(c);
            continue;
        }
        const QString value = c.text(g.field);
        // Without NeedsValue an empty field is searched for like any other value.
        if ((g.flags & gf::NeedsValue) && value.isEmpty())
            continue;
        db::Query q;
        // A ledger guard needs the kind of the row found, so it selects tipo, which is read below
        // as field(0). The other guards only ask whether a row exists, and recno is enough for
        // that.
        const bool ledger = g.flags & gf::LedgerPlace;
        if (!findRow(c.hub(), q, c.hub().ZivaraRede, QString::fromUtf8(g.table), QString::fromUtf8(g.column), value,
                     ledger ? QStringLiteral("tipo") : QStringLiteral("recno")))
            continue;
        if (g.message) {
            const QString message = QString::fromUtf8(g.message);
            c.refuse((g.flags & gf::Nick) ? nickname(c.hub()) + message : message);
        }
        // Kind "2" gives "Contas a Receber". A kind that ledgerPlace does not know gives an empty
        // name, and the place noted by an earlier guard then stands.
        if (ledger) {
            const QString named = ledgerPlace(q.field(0).asString());
            if (!named.isEmpty())
                place = named;
        } else if (g.place) {
            place = QString::fromUtf8(g.place);
        }
        // Kept for each guard that found a row, even when the ledger kind gave no name, since the
        // test after the loop looks at the field of the last find.
        placeField = QString::fromUtf8(g.field);
    }
    // A guard without NeedsValue may have matched on an empty field; if that was the last find,
    // the delete is not refused here.
    if (!place.isEmpty() && !c.text(placeField.toUtf8().constData()).isEmpty())
        c.refuse(QStringLiteral("Impossível Excluir. Registro Usado em ") + place + QStringLiteral(" !!!"));
}

// ------------------------------------------------------------------ save hooks

void homologacaoFuncao(SaveContext& c)
{
    // The worker's funcao is looked up by name and replaces whatever the row held. Without a
    // worker the field stays as typed.
    const QString worker = c.text("trabalhador");
    if (!worker.isEmpty())
        c.set("funcao", c.hub().sql().LookupFieldValue(QStringLiteral("trabalhador"), c.hub().ZivaraRede, QStringLiteral("nome"), worker,
                                                       QStringLiteral("funcao")));
}

void cidadeCodigo(SaveContext& c)
{
    // The code goes through a number and back, so it is stored in one uniform spelling. An empty
    // code is left alone; converting it would turn "no code" into a number.
    const QString code = c.text("cidadecodigo");
    if (!code.isEmpty())
        c.set("cidadecodigo", shell::FormatInteger(shell::ParseIntegerText(code)));
}

void kitTipoPreco(SaveContext& c)
{
    // Only the first character after trimming is tested: "2" passes, "5" is refused. The empty
    // test also protects kind[0], which must not be read from an empty text.
    const QString kind = c.text("tipopreco").trimmed();
    if (!kind.isEmpty() && !QStringLiteral("1234").contains(kind[0]))
        c.refuse(QStringLiteral(", Tipo de Preço invalido, verifique !!!"), Focus::Field, "tipopreco");
}

void moduleName(SaveContext& c)
{
    const QString module = c.text("modulo");
    if (module != QLatin1String("Todos") && shell::ModuleNumber(module) >= 23)
        c.refuse(nickname(c.hub()) + QStringLiteral(" nome do módulo inexistente !!!"), Focus::None, nullptr, rf::NoNick);
}

void correioConfirmacao(SaveContext& c)
{
    // The rule works one way only: a confirmation time needs a name, but a name without a time
    // passes. The focus goes to the field left empty.
    if (!c.text("datahoraconfirmacao").isEmpty() && c.text("quemconfirmou").isEmpty())
        c.refuse(QStringLiteral(", Data da confirmação preenchida sem Quem Confirmou !!!"), Focus::Field, "quemconfirmou", rf::Erro);
}

void unidadeRelacao(SaveContext& c)
{
    // A unit always gets a usable ratio: 0 or a negative value becomes 1. Without a unit the ratio
    // is not touched.
    if (!c.text("UNIDADE").isEmpty() && c.data.fieldByName(QStringLiteral("RELACAO")).asFloat() <= 0)
        c.set("RELACAO", QStringLiteral("1"));
}

void intervencaoSerial(SaveContext& c)
{
    // One query serves both checks: it must find the serial, and its cliente column then tells
    // whose it is.
    db::Query q;
    const QString customer = c.text("cliente");
    if (!findRow(c.hub(), q, c.hub().ZivaraRede, QStringLiteral("veiculos"), QStringLiteral("placa"), c.text("placa").trimmed(),
                 QStringLiteral("placa, cliente")))
        c.refuse(QStringLiteral(", Serial não Cadastrado na Tabela de Seriais de Impressora. Verifique !!!"), Focus::Field, "placa");
    const QString owner = q.fieldByName(QStringLiteral("cliente")).asString();
    // The customers are compared as exact text, so a difference in case or blanks counts as
    // another customer.
    if (owner != customer)
        c.refuse(QStringLiteral(", Serial Cadastrado para [") + owner + QStringLiteral("] diferente de [") + customer
                     + QStringLiteral("] Verifique !!!"),
                 Focus::Field, "placa");
}

namespace {

// Company columns are compared null-safe: a single-company installation
// leaves them empty or null alike.
// The stock row of a company and code, left open in q.
bool stockRow(SaveContext& c, db::Query& q, const QString& company, const QString& code)
{
    // TipoProduto is selected first because kitPrimaProdutos reads the type as field(0); keep that
    // order.
    openOrRefuse(c.hub(), q, c.hub().ZivaraRede, QStringLiteral("estoque"),
                 QStringLiteral("select TipoProduto, Descricao from estoque where coalesce(Empresa,'')=") + db::quote(company)
                     + QStringLiteral(" and Codigo=") + db::quote(code));
    return !q.isEmpty();
}

} // namespace

// The finished product is checked first, then the component. The product must be in stock and not
// be a raw material; the component must be in stock and be a raw material or a service, and may
// appear once per product and company.
void kitPrimaProdutos(SaveContext& c)
{
    static const QString raw = QStringLiteral("Matéria Prima");
    const QString company = c.text("EMPRESA");
    const QString product = c.text("CODIGOPRODUTO");
    db::Query q;
    if (!stockRow(c, q, company, product))
        c.refuse(QStringLiteral(", Não existe Produto/Serviço no estoque com este código, Verifique !!!"), Focus::Field, "CODIGOPRODUTO");
    if (q.field(0).asString() == raw)
        c.refuse(QStringLiteral(", o código escolhido  é de uma Matéria Prima, Verifique !!!"), Focus::Field, "CODIGOPRODUTO");
    const QString code = c.text("CODIGO");
    if (code.isEmpty())
        c.refuse(QStringLiteral(", Código da Matéria Prima / Seerviço não pode Ficar em Branco, Verifique !!!"), Focus::Field, "CODIGO");
    // Product, code and company together make the duplicate, with the row's own recno left out.
    // The same component may therefore serve several products.
    if (rowExists(c.hub(), c.hub().ZivaraRede, QStringLiteral("kitprima"), QStringLiteral("CodigoProduto"), product,
                  QStringLiteral(" and Codigo=") + db::quote(code) + QStringLiteral(" and recno<>") + db::quote(c.recno())
                      + QStringLiteral(" and coalesce(empresa,'')=") + db::quote(company)))
        c.refuse(QStringLiteral(", já está cadastrado, Verifique !!!"), Focus::Field, "CODIGO");
    // The component is looked up under EMPRESABAIXA, which may differ from the product's company.
    // This reopens q, so field(0) below is the component's type and no longer the product's.
    if (!stockRow(c, q, c.text("EMPRESABAIXA"), code))
        c.refuse(QStringLiteral(", Não existe este Matéria Prima / Serviço no cadastro de Estoque com este código, Verifique !!!"),
                 Focus::Field, "CODIGO");
    const QString kind = q.field(0).asString();
    if (kind != raw && kind != QStringLiteral("Serviço"))
        c.refuse(QStringLiteral(", o código escolhido não é de uma Matéria Prima / Serviço , Verifique !!!"), Focus::Field, "CODIGO");
}

void atividadeApostrofo(SaveContext& c)
{
    // This hook does not use c.refuse. The focus has to move before quietAbort, which ends the
    // save; without a screen there is no grid to focus.
    if (shell::RejectForbiddenChars(c.text("ATIVIDADE"), QStringLiteral("'"))) {
        if (LookupScreen* s = c.module.screen())
            s->focusGrid(QString(), true);
        ui::quietAbort();
    }
}

namespace {
// Gives the number in its stored form, padded to three digits: "7" becomes "007". The duplicate
// check and mesasGrava both use it, so what is checked is what gets written.
QString tableNumber(const SaveContext& c) { return shell::FormatZeroPadded(shell::ParseIntegerText(c.text("MESA")), 3); }
} // namespace

// The number must be unique within its company only; an empty and a null company count as the same
// one.
void mesasNumero(SaveContext& c)
{
    if (rowExists(c.hub(), c.hub().ZivaraRede, QStringLiteral("mesas"), QStringLiteral("mesa"), tableNumber(c),
                  QStringLiteral(" and coalesce(empresa,'')=") + db::quote(c.text("empresa")) + QStringLiteral(" and recno<>") + db::quote(c.recno())))
        c.refuse(QStringLiteral(", Número de Mesa já existe, Verifique !!!"), Focus::Field, "MESA");
}

void mesasGrava(SaveContext& c) { c.set("MESA", tableNumber(c)); }

void priSecTipos(SaveContext& c)
{
    // Gives an empty type when the dataset is absent, closed, without rows or without a TIPOX
    // field. An empty type matches neither conflict below, so the save passes.
    auto type = [&c](const char* dataset) {
        db::Query* q = c.module.findDataset(QString::fromUtf8(dataset));
        return q && q->isOpen() && !q->isEmpty() && q->hasField(QStringLiteral("TIPOX")) ? q->fieldByName(QStringLiteral("TIPOX")).asString()
                                                                                         : QString();
    };
    const QString centre = type("Ccustop");
    const QString account = type("CcustoS");
    // Only an "R" against a "D" is a conflict, tested here and below in both directions. Equal
    // types pass.
    if (centre == QLatin1String("R") && account == QLatin1String("D"))
        c.refuse(QStringLiteral(", Centro de Resultado Tipo (Receita) e Centro de Resultado Tipo (Despesa), Resolva este Conflito !!!"),
                 Focus::Grid);
    if (centre == QLatin1String("D") && account == QLatin1String("R"))
        c.refuse(QStringLiteral(", Centro de Resultado Tipo (Despesa) e Centro de Resultado Tipo (Receita), Resolva este Conflito !!!"),
                 Focus::Grid);
}

void contaBanco(SaveContext& c)
{
    const QString bank = c.text("NOMEBANCO");
    if (bank.isEmpty())
        return;
    db::Query& banks = c.module.dataset(QStringLiteral("Banco"));
    // The module's own Banco dataset is used and opened on first need. The locate below moves its
    // current row, and it stays open afterwards.
    if (!banks.isOpen())
        c.module.openDataset(QStringLiteral("Banco"));
    if (!banks.locate(QStringLiteral("Descricao"), {bank}, true))
        c.refuse(QStringLiteral(", Nome do Banco não Cadastrado, Verifique na Tabela de Bancos."), Focus::Field, "NOMEBANCO");
}

// A new nozzle's meter is asked once: the opening reading typed is the
// meter the first sale starts from, and the day's final reading starts
// there too.
void bombaEncerrante(SaveContext& c)
{
    // Only a new row is filled in; on a later edit a meter of zero stays as it is.
    if (c.data.state() != db::DatasetState::Insert)
        return;
    const QString opening = c.text("encerranteinicial");
    if (shell::ParseFloatText(opening) <= 0)
        return;
    // A meter already typed is kept. With an opening of 1500, marcalitros at 0 and encerrantefinal
    // at 1620, marcalitros becomes 1500 and encerrantefinal stays 1620.
    for (const char* meter : {"marcalitros", "encerrantefinal"})
        if (shell::ParseFloatText(c.text(meter)) == 0)
            c.set(meter, opening);
}

void sint60aUnico(SaveContext& c)
{
    const QDate issued = c.data.fieldByName(QStringLiteral("EMISSAO")).asDate();
    // A row without a company clashes with every company. Without a valid date the condition reads
    // "Emissao=null", which SQL holds true for no row, so nothing is refused.
    const QString sql = QStringLiteral("select * from sint60a where (Empresa=") + db::quote(c.text("EMPRESA"))
        + QStringLiteral(" or Empresa is null) and NumeroSerie=") + db::quote(c.text("NUMEROSERIE")) + QStringLiteral(" and Emissao=")
        + (issued.isValid() ? db::sqlDate(issued) : QStringLiteral("null"));
    db::Query q;
    openOrRefuse(c.hub(), q, c.hub().ZivaraRede, QStringLiteral("sint60a"), sql);
    // The query also returns the row being edited; it is told apart by its recno here, so any
    // other row found is a duplicate.
    for (q.first(); !q.eof(); q.next())
        if (q.fieldByName(QStringLiteral("Recno")).asString() != c.recno())
            c.refuse(QStringLiteral(", já existe lançamento com essas caracteristicas impossível duplicar !!!"), Focus::Grid);
}

// ------------------------------------------------------------------ insert hooks

void rateioInicio(InsertContext& c)
{
    // The account and company come from the values carried over from the last saved row, so rows
    // entered one after another go on dividing the same account.
    const QString account = TTabela::carried(QStringLiteral("Rateio.secundario"));
    c.set("secundario", account);
    c.set("empresarateio", TTabela::carried(QStringLiteral("Rateio.empresarateio")));
    double used = 0;
    // If the sum cannot be read, the account counts as undivided and the new row proposes 100.
    try {
        used = c.hub().sql().SumField(QStringLiteral("rateio"), QStringLiteral("percentual"),
                                      QStringLiteral(" where secundario=") + db::quote(account), QStringLiteral("rede"));
    } catch (const db::Error&) {
        used = 0;
    }
    // The new row proposes what is left: with 30 and 45 already shared out, 25. At 100 or more
    // nothing is left, so the carried account and company are cleared and the row starts at 100
    // for another account.
    const double remaining = 100 - used;
    if (remaining > 0) {
        c.data.fieldByName(QStringLiteral("percentual")).setAsFloat(remaining);
    } else {
        c.set("empresarateio", QString());
        c.set("secundario", QString());
        c.data.fieldByName(QStringLiteral("percentual")).setAsFloat(100);
    }
}

void sindicatoDstPrgInicio(InsertContext& c)
{
    // The new row is tied to the current SindicatoDsst row by its recno. If that dataset is
    // absent, closed or empty, dsst is not set.
    db::Query* safety = c.module.findDataset(QStringLiteral("SindicatoDsst"));
    if (safety && safety->isOpen() && !safety->isEmpty())
        c.set("dsst", safety->fieldByName(QStringLiteral("recno")).asString());
}

// ------------------------------------------------------------------ delete hooks

void unidadeRelacionada(DeleteContext& c)
{
    const QString unit = c.text("DESCRICAO");
    if (unit.isEmpty())
        return;
    db::Query q;
    // The search runs on the dataset's own connection, not always on the network, so it sees the
    // same table the row is deleted from.
    if (findRow(c.hub(), q, *c.data.connection(), QStringLiteral("unidade"), QStringLiteral("Unidade"), unit,
                QStringLiteral("descricao")))
        c.refuse(QStringLiteral("Impossível Excluir. Unidade Usada como Unidade Relacionada nesta Tabela em [") + q.field(0).asString()
                 + QStringLiteral("] !!!"));
}

void correioExclusao(DeleteContext& c)
{
    // It runs among the guards, while the row can still be read, and never refuses. A guard that
    // can refuse belongs before it in the list, or the log would report a deletion that was then
    // stopped.
    const QString crlf = QStringLiteral("\r\n");
    c.hub().auditLog().WriteAuditLog(QStringLiteral("Exclusão"), QStringLiteral("Exclusão de Controle de Correpondência cliente=") + c.text("fantasia")
                                                                     + crlf + QStringLiteral("objeto=") + c.text("objeto") + crlf
                                                                     + QStringLiteral("documento=") + c.text("documento") + crlf);
}

} // namespace lookup::internal
