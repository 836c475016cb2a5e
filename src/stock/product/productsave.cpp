// The save of a product: the checks and the questions first, then the row,
// the cascades of a changed code, description or unit into every table that
// names the product, and the propagation of changed values to the same
// product of the other companies, all in one transaction.
#include "stock/product/estoquearquivos.h"
#include "stock/product/productrules.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/prices.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include "shell/cfg.h"

using namespace Qt::Literals::StringLiterals;

namespace stock::internal {

namespace {

// One step of a cascade: its status text and its statements' table and
// column; `company` limits them to the product's company, `optional` tables
// are cascaded only where the network database has them.
struct CascadeStep {
    const char16_t* text;
    // An initializer_list only refers to its elements and does not own them. They last as long as
    // the program because the steps are namespace constants initialised in place; a step built at
    // run time could outlive its list.
    std::initializer_list<std::pair<const char16_t*, const char16_t*>> targets;
    // False for the tables whose rows are renamed in every company, as with `kit` and `cotacao`
    // below.
    bool company;
    bool optional;
};

// The steps run in this order and each text carries its own number and total, so adding or
// removing a step means renumbering all the texts. A table appears twice in a step when two of its
// columns hold a product code, as `kitprima` does.
const CascadeStep kCodeSteps[] = {
    // With the sale lines, the serials the sales gave out, the pre-sale lines
    // and the counter notes' lines, which the till still reads by code.
    {u"[ 1 / 14 ] Alterando Código das Vendas. Aguarde um Instante !!!",
     {{u"vendadet", u"Codigo"}, {u"serievn", u"Codigo"}, {u"pvdet", u"Codigo"}, {u"ittrans", u"Codigo"}}, true, false},
    {u"[ 2 / 14 ] Alterando Código de O.S. Aguarde um Instante !!!", {{u"osdet", u"Codigo"}}, true, false},
    {u"[ 3 / 14 ] Alterando Serial de Compra. Aguarde um Instante !!!", {{u"seriecp", u"Codigo"}}, true, true},
    {u"[ 4 / 14 ] Alterando Número de Série. Aguarde um Instante !!!", {{u"serie", u"Codigo"}}, true, true},
    {u"[ 5 / 14 ] Alterando Código de Kit Matéria Prima. Aguarde um Instante !!!",
     {{u"kitprima", u"Codigo"}, {u"kitprima", u"CodigoProduto"}}, true, true},
    {u"[ 6 / 14 ] Alterando Código em Histórico das Vendas. Aguarde um Instante !!!",
     {{u"dethst", u"Codigo"}, {u"vendedorcom", u"Codigo"}}, true, false},
    {u"[ 7 / 14 ] Alterando Código em Histórico das O.S. Aguarde um Instante !!!", {{u"osdethst", u"Codigo"}}, true, false},
    {u"[ 8 / 14 ] Alterando Código em Kit de Produto. Aguarde um Instante !!!", {{u"kit", u"CodigoProduto"}}, false, false},
    {u"[ 9 / 14 ] Alterando Matéria Prima. Aguarde um Instante !!!",
     {{u"matprima", u"Codigo"}, {u"matprima", u"CodigoRelacao"}}, true, true},
    {u"[ 10 / 14 ] Alterando Produtos a Produzir. Aguarde um Instante !!!", {{u"produtos", u"Codigo"}}, true, true},
    {u"[ 11 / 14 ] Alterando Produtos Histórico. Aguarde um Instante !!!",
     {{u"prodthst", u"Codigo"}, {u"matphst", u"Codigo"}, {u"matphst", u"CodigoRelacao"}}, true, true},
    {u"[ 12 / 14 ] Alterando Validade. Aguarde um Instante !!!", {{u"validade", u"Codigo"}}, true, true},
    {u"[ 13 / 14 ] Alterando Ajuste de Estoque. Aguarde um Instante !!!", {{u"ajuste", u"Codigo"}}, true, true},
    {u"[ 14 / 14 ] Alterando Cotação de Estoque. Aguarde um Instante !!!", {{u"cotacao", u"Codigo"}}, false, true},
};

// The description steps: the item tables change `Detalhada` where it was the
// old description, then `Descricao`; the production tables only `Descricao`.
const struct {
    const char16_t* text;
    const char16_t* table;
    // True for the tables whose `Detalhada` is renamed as well, before `Descricao`.
    bool detailed;
    bool optional;
} kDescriptionSteps[] = {
    {u"[ 1 / 6 ] Alterando Descrição das Vendas. Aguarde um Instante !!!", u"vendadet", true, false},
    {u"[ 2 / 6 ] Alterando Descrição das O.S. Aguarde um Instante !!!", u"osdet", true, false},
    {u"[ 3 / 6 ] Alterando Descrição das Vendas Histórico. Aguarde um Instante !!!", u"dethst", true, false},
    {u"[ 4 / 6 ] Alterando Descrição das O.S. Aguarde um Instante !!!", u"osdethst", true, false},
    {u"[ 5 / 6 ] Alterando Descrição da Matéria Prima. Aguarde um Instante !!!", u"matprima", false, true},
    {u"[ 6 / 6 ] Alterando Descrição de Produtos Produção. Aguarde um Instante !!!", u"produtos", false, true},
};

// Every table here has a `unidade` column beside its product code and company; the three together
// pick the rows to change.
const struct {
    const char16_t* text;
    const char16_t* table;
    bool optional;
} kUnitSteps[] = {
    {u"[ 1 / 8 ] Alterando Unidade das Vendas. Aguarde um Instante !!!", u"vendadet", false},
    {u"[ 2 / 8 ] Alterando Unidade de O.S. Aguarde um Instante !!!", u"osdet", false},
    {u"[ 3 / 8 ] Alterando Unidade em Histórico das Vendas. Aguarde um Instante !!!", u"dethst", false},
    {u"[ 4 / 8 ] Alterando Unidade em Histórico das O.S. Aguarde um Instante !!!", u"osdethst", false},
    {u"[ 5 / 8 ] Alterando Matéria Prima. Aguarde um Instante !!!", u"matprima", true},
    {u"[ 6 / 8 ] Alterando Produtos a Produzir. Aguarde um Instante !!!", u"produtos", true},
    {u"[ 7 / 8 ] Alterando Produtos Histórico. Aguarde um Instante !!!", u"prodthst", true},
    {u"[ 8 / 8 ] Alterando Ajuste de Estoque. Aguarde um Instante !!!", u"ajuste", true},
};

// Columns written alike to the product of every visible company, each under
// its option; `status` is the panel's text, `numeric` a number column.
const struct {
    shell::cfg::NetworkOption option;
    const char16_t* column;
    // A null text leaves the status panel as it was while the column is written.
    const char16_t* status;
    bool numeric;
} kSynchronised[] = {
    {shell::cfg::networkOption::estoquesincronizarpeso, u"PESO", nullptr, true},
    {shell::cfg::networkOption::estoquesincronizartipo, u"TIPOPRODUTO", nullptr, false},
    {shell::cfg::networkOption::estoquesincronizarunidade, u"UNIDADE", nullptr, false},
    {shell::cfg::networkOption::estoquesincronizardetalhada, u"DETALHADA", nullptr, false},
    {shell::cfg::networkOption::estoquesincronizarlocalizacao, u"LOCALIZACAO", nullptr, false},
    {shell::cfg::networkOption::estoquesincronizargrupo, u"GRUPO", u"Sincronizando Grupo", false},
    {shell::cfg::networkOption::estoquesincronizarfornecedor, u"FORNECEDOR", u"Sincronizando Fornecedor", false},
    {shell::cfg::networkOption::estoquesincronizarsubgrupo, u"SUBGRUPO", u"Sincronizando Sub Grupo", false},
};

// Values offered to the other companies after a question.
struct Offered {
    const char16_t* question;
    const char16_t* column;
    // A column that goes along with the first one without a question of its own, such as the
    // margin with its price. It is written as a number, so only number columns fit here.
    const char16_t* second;
    bool numeric;
};
const Offered kOffered[] = {
    {u"Deseja Alterar o Preço de Custo em Todas as Empresas do Grupo ??", u"PRECOCUSTO", nullptr, true},
    {u"Deseja Alterar o Situação Tributária em todas as Empresas do Grupo ??", u"TRIBUTARIA", nullptr, false},
    {u"Deseja Alterar o Preço de Compra em Todas as Empresas do Grupo ??", u"PRECOCOMPRA", nullptr, true},
    {u"Deseja Alterar o Preço de Promoção em Todas as Empresas do Grupo ??", u"PRECOPROMOCAO", nullptr, true},
    {u"Deseja Alterar o Preço de Revenda em Todas as Empresas do Grupo ??", u"PRECOREVENDA", u"MARGEMLUCROREVENDA", true},
    {u"Deseja Alterar o Preço de Mínimo em Todas as Empresas do Grupo ??", u"PRECOMINIMO", nullptr, true},
    {u"Deseja Alterar o Preço de Promoção de Revenda em Todas as Empresas do Grupo ??", u"PRECOPROMOCAOREVENDA", nullptr,
     true},
    {u"Deseja Alterar o Custo Médio em Todas as Empresas do Grupo ??", u"CUSTOMEDIO", nullptr, true},
    {u"Deseja Alterar o Preço de Venda em Todas as Empresas do Grupo ??", u"PRECOVENDA", u"MARGEMLUCRO", true},
};

QString str(const char16_t* text) { return QString::fromUtf16(text); }

// A stored value as a statement writes it.
QString sqlOf(const db::Query& q, int column, const db::Value& v)
{
    if (v.null)
        return u"NULL"_s;
    if (q.fieldDef(column).kind == db::FieldKind::Blob)
        return v.bytes.isEmpty() ? u"''"_s : u"0x"_s + QString::fromLatin1(v.bytes.toHex());
    return db::quote(QString::fromUtf8(v.bytes));
}

// A stored value and the edited one are the same when both are empty (NULL
// and "" alike) or their texts are equal.
bool sameValue(const db::Value& a, const db::Value& b)
{
    const bool emptyA = a.null || a.bytes.isEmpty();
    const bool emptyB = b.null || b.bytes.isEmpty();
    return emptyA || emptyB ? emptyA == emptyB : a.bytes == b.bytes;
}

bool isNumberKind(db::FieldKind kind) { return kind == db::FieldKind::Integer || kind == db::FieldKind::Float; }

} // namespace

// Runs the save from the checks to the refreshed list. Whatever needs the user or only reads is
// done first: checks, questions, the statement for the row and the list of tables. The lambda
// `body` then does all the writing in one transaction. The remembered values of the edit are
// cleared only after that succeeds, so a failed save can be tried again with the same renames
// still known. The abandoned paths end in quietAbort, and the code after each of them relies on it
// not returning.
void TEstoqueArquivos::Gravar()
{
    db::Query& d = Estoque;
    if (d.state() != db::DatasetState::Edit && d.state() != db::DatasetState::Insert)
        return;
    const bool insert = d.state() == db::DatasetState::Insert;
    const QString nick = nickname();

    // The checks: nothing is written before they all pass.
    ProductCheckScreen checkScreen;
    // Without a screen the flags stay false and the company list empty, which turns off the checks
    // that depend on what is shown.
    if (screen_) {
        checkScreen.companies = screen_->companyItems();
        checkScreen.companyShown = screen_->columnShown(u"EMPRESA"_s);
        checkScreen.lowerCompanyShown = screen_->columnShown(u"EMPRESABAIXA"_s);
        checkScreen.restaurantTabShown = screen_->tabShown(u"7 - Ruzavir"_s);
    }
    // This must come before the columns are compared below, as the checks may fill in the active
    // flag, the cost and the balance, and those values have to reach the statement.
    if (const std::optional<ProductRefusal> r = ProductRules(hub_).checkBeforeSave(d, checkScreen)) {
        showRefusal(*r, screen_);
        ui::quietAbort();
    }
    // The date set in the configuration is used when it is valid, otherwise the computer's date.
    // It is put in the row before the comparison below, so it is written with the other columns,
    // and the same date marks the rows updated in the other companies.
    QDate today = shell::ParseDateText(shell::cfg::text(hub_.settings, shell::cfg::DataDisplay));
    if (!today.isValid() || today == shell::ZeroDate())
        today = QDate::currentDate();
    d.fieldByName(u"ATUALIZADO"_s).setAsDate(today);
    const QString code = d.textOf(u"CODIGO"_s);
    // Asked only for a new product and only when a usual length is known; zero means it is not.
    // With a usual length of 5, the code 123456 brings up the question, and a refusal returns to
    // the code column with nothing written.
    if (insert && TamanhoCodigo != 0 && code.size() != TamanhoCodigo
        && !ask(nick + u", você está usando um tamanho de código diferente do padrão utilizado no seu cadastro que é de [ "_s
                    + QString::number(TamanhoCodigo) + u" ] isso "_s
                    + u"poderá lhe causar Transtornos no futuro, o ideal é que os códigos tenham o mesmo tamanho, porém "
                      u"gostaria de usar o tamanho fora do seu padrão ?"_s,
                u"Responda-me"_s)) {
        if (screen_)
            screen_->focusGridColumn(u"CODIGO"_s, true);
        ui::quietAbort();
    }
    const QString company = d.textOf(u"EMPRESA"_s);
    state.EmpresaGravada = company;
    const QString recno = d.textOf(u"RECNO"_s);
    // The change log, read against the stored row now and written once the
    // save is committed: a save that rolls back changed nothing.
    const QString changes = insert ? QString() : hub_.auditLog().RecordChanges(d, u"estoque"_s, u"Estoque"_s, recno);

    // The row: a new product whole, an edited one only in the columns this
    // edit changed, so that what a till or a purchase wrote meanwhile stays.
    const db::Row& row = *d.currentRow();
    QStringList names, values;
    for (int i = 0; i < d.fieldCount(); ++i) {
        const db::FieldDef& def = d.fieldDef(i);
        // Left out are columns that come from no table, which cannot be written, the automatic
        // number, and `recno`, which identifies the row and must not be changed.
        if (def.table.isEmpty() || def.autoIncrement || def.name.compare(u"recno"_s, Qt::CaseInsensitive) == 0)
            continue;
        const db::Value& v = row[size_t(i)];
        // A new row skips NULL columns, so the database applies their defaults. In an edit, a
        // column with no remembered original counts as changed and is written.
        if (insert ? v.null : (size_t(i) < original_.size() && sameValue(v, original_[size_t(i)])))
            continue;
        names << u"`"_s + def.name + u"`"_s;
        values << sqlOf(d, i, v);
    }
    // Stays empty when an edit changed no column, and the transaction then skips it, as an update
    // without a single assignment is not valid SQL.
    QString rowStatement;
    if (insert)
        rowStatement = u"insert into estoque ("_s + names.join(u',') + u") values ("_s + values.join(u',') + u")"_s;
    else if (!names.isEmpty()) {
        QStringList sets;
        for (int i = 0; i < names.size(); ++i)
            sets << names[i] + u"="_s + values[i];
        rowStatement = u"update estoque set "_s + sets.join(u',') + u" where recno="_s + db::quote(recno);
    }

    // What changed in this edit, and the questions, asked before the
    // transaction opens.
    // An empty number reads as zero everywhere, so for a number column NULL,
    // "" and 0 are one value: the save's rule that fills a zero cost from the
    // purchase price changes nothing the user typed.
    const auto changed = [&](const QString& column) {
        const QString now = d.textOf(column);
        const QString before = insert ? QString() : state.ValoresEdicao.value(column);
        const int index = d.fieldIndex(column);
        if (index >= 0 && isNumberKind(d.fieldDef(index).kind))
            return shell::ParseFloatText(now) != shell::ParseFloatText(before);
        return now != before;
    };
    const QStringList visible = hub_.prices().EmpresaVisivel;
    const bool propagate = visible.size() > 1;
    // Holds pointers into the constant table, which outlives the save. The questions are asked
    // here, before the transaction, so no row stays locked while a dialog waits for an answer.
    std::vector<const Offered*> offered;
    if (propagate)
        for (const auto& o : kOffered)
            if (changed(str(o.column)) && ask(str(o.question)))
                offered.push_back(&o);
    // An old value that is empty means there is nothing to rename, and its cascade is left out
    // both here and in the transaction.
    const QString oldCode = state.CodigoAnterior;
    const QString oldDescription = state.DescricaoAnterior;
    const QString description = d.textOf(u"DESCRICAO"_s);
    const QString oldUnit = state.ValoresEdicao.value(u"UNIDADE"_s);
    const QString unit = d.textOf(u"UNIDADE"_s);
    const bool cascades = (!oldCode.isEmpty() && oldCode != code) || (!oldDescription.isEmpty() && oldDescription != description)
        || (!oldUnit.isEmpty() && oldUnit != unit);
    // The table list is read from the server only when a cascade will run. It is empty otherwise,
    // which does no harm as only the cascades look into it.
    const QStringList tables = cascades ? db::existingTables(hub_.ZivaraRede) : QStringList();
    const QString dateSql = db::sqlDate(today);
    const QString companyFilter = data::moduleOf(hub_).FiltroEmpresaVisivel;

    // Set inside the transaction and read after it: the first chooses the message of a failed
    // save, the second finds a new product in the reopened list.
    bool duplicate = false;
    qint64 newRecno = 0;
    const auto body = [&](db::WriteStatements& w) {
        // Results are reset at the start of the body, so they describe only the run that has just
        // taken place.
        lastStatements_.clear();
        lastProgress_.clear();
        duplicate = false;
        const auto exec = [&](const QString& sql) {
            lastStatements_ << sql;
            w.exec(sql);
        };
        const auto status = [&](const QString& text) {
            lastProgress_ << text;
            hub_.panels().ShowStatusPanel(text);
        };
        // A table the network database lacks holds no row naming the
        // product.
        const auto present = [&](const QString& table) { return tables.contains(table.toLower()); };

        // Two workstations saving the same code: the second finds the first.
        db::Query lock(&w.connection());
        if (!lock.open(u"select recno from estoque where empresa="_s + db::quote(company) + u" and codigo="_s + db::quote(code)
                       + u" and recno<>"_s + db::quote(recno.isEmpty() ? u"0"_s : recno) + u" for update"_s)) {
            w.fail(lock.lastErrorText(), lock.lastErrorNumber());
            return;
        }
        // The flag is raised before the failure is reported, because after the run it is all that
        // separates a duplicate from any other error.
        if (!lock.isEmpty()) {
            duplicate = true;
            w.fail(u"Código do Produto já existe !!!"_s);
            return;
        }
        if (!rowStatement.isEmpty())
            exec(rowStatement);
        // last_insert_id belongs to the connection, so it is asked on the one that inserted,
        // before any later statement can change it. If it cannot be read, newRecno stays 0 and the
        // list is simply reopened without finding the row.
        if (insert && w.ok()) {
            db::Query id(&w.connection());
            if (id.open(u"select last_insert_id()"_s) && !id.isEmpty())
                newRecno = id.field(0).asInteger();
        }

        // The code goes first, because the description and unit cascades look for their rows by
        // the new code. When 10 becomes 20 and the description changes too, the sale lines must
        // already carry 20 to be found.
        if (!oldCode.isEmpty() && oldCode != code) {
            for (const CascadeStep& step : kCodeSteps) {
                status(str(step.text));
                for (const auto& [table, column] : step.targets) {
                    if (!present(str(table)))
                        continue;
                    exec(data::renameSql(
                        {str(table), str(column), step.company ? u" and Empresa="_s + db::quote(company) : QString()}, oldCode,
                        code));
                }
            }
        }
        if (!oldDescription.isEmpty() && oldDescription != description) {
            const QString where = u" and Empresa="_s + db::quote(company) + u" and Codigo="_s + db::quote(code);
            for (const auto& step : kDescriptionSteps) {
                status(str(step.text));
                const QString table = str(step.table);
                if (!present(table))
                    continue;
                // `Detalhada` must be changed first: its condition finds the rows by the old
                // `Descricao`, and after that column is renamed no row would match.
                if (step.detailed)
                    exec(data::renameSql({table, u"Detalhada"_s, u" and Descricao="_s + db::quote(oldDescription) + where},
                                         oldDescription, description));
                exec(data::renameSql({table, u"Descricao"_s, where}, oldDescription, description));
            }
        }
        if (propagate) {
            // Amounts are formatted for SQL here, as the text shown to the user may follow another
            // number format.
            const auto numberOf = [&](const QString& column) { return db::quote(shell::FormatSqlFloat(value(column))); };
            for (const auto& s : kSynchronised) {
                const QString column = str(s.column);
                // An empty company filter would leave the statement ending in "and", so the column
                // is skipped.
                if (!shell::cfg::isOn(hub_, s.option) || !changed(column) || companyFilter.isEmpty())
                    continue;
                // Clearing a value is not passed on: a weight changed from 2.5 to 0 or a group
                // made blank stays a change of this product alone.
                if (s.numeric ? value(column) == 0 : d.textOf(column).isEmpty())
                    continue;
                if (s.status)
                    status(str(s.status));
                exec(u"update estoque set "_s + column + u"="_s + (s.numeric ? numberOf(column) : db::quote(d.textOf(column)))
                     + u",atualizado="_s + dateSql + u" where codigo="_s + db::quote(code) + u" and "_s + companyFilter);
            }
            // Writes the values the user agreed to spread. The product's own company is passed
            // over, since the row statement above already wrote it. Here a zero or blank value is
            // sent as well, because the user confirmed it. An agreed sale price takes its current
            // margin along in the same update.
            for (const auto* o : offered) {
                QString sets = str(o->column) + u"="_s
                    + (o->numeric ? numberOf(str(o->column)) : db::quote(d.textOf(str(o->column))));
                if (o->second)
                    sets += u","_s + str(o->second) + u"="_s + numberOf(str(o->second));
                for (const QString& other : visible)
                    if (other != company)
                        exec(u"update estoque set "_s + sets + u",atualizado="_s + dateSql + u" where codigo="_s
                             + db::quote(code) + u" and empresa="_s + db::quote(other));
            }
        }
        // The old unit is passed along with the code and company, so that lines recorded in some
        // other unit are left alone. Like the description cascade, it searches by the new code.
        if (!oldUnit.isEmpty() && oldUnit != unit) {
            for (const auto& step : kUnitSteps) {
                status(str(step.text));
                const QString table = str(step.table);
                if (!present(table))
                    continue;
                exec(data::renameSql({table, u"unidade"_s, u" and codigo="_s + db::quote(code) + u" and Empresa="_s + db::quote(company)},
                                     oldUnit, unit));
            }
        }
    };

    // Created after the last question, so the waiting cursor covers the writing and the refresh
    // but not the time the user takes to answer.
    ProductWaitCursor wait(screen_);
    const bool written = data::run(data::moduleOf(hub_), u"Estoque"_s, body);
    // Cleared before the outcome is looked at, so neither a failure nor a success leaves the last
    // cascade text on the panel.
    hub_.panels().ShowStatusPanel(QString());
    if (!written) {
        // Nothing of the save stays; the product stays in its edit.
        if (duplicate)
            ui::ShowMessageBox(u"Código do Produto já existe !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed, 0);
        else
            ui::ShowMessageBox(nick + u", não foi possível gravar o Produto ["_s + code
                                   + u"], nada foi alterado, tente novamente !!!"_s,
                               u"Atenção"_s, u"ERRO"_s, 0, ui::clRed, 0);
        // Leaves before the clean-up below, which keeps the old code, description and unit for
        // another attempt.
        ui::quietAbort();
    }
    if (!changes.isEmpty())
        hub_.auditLog().WriteAuditLog(u"Alteração Arquivo"_s, changes);

    // The code just saved sets the usual length against which the next new product is measured.
    TamanhoCodigo = int(code.size());
    if (insert)
        ++TotalProdutos;
    setStatus(0, u"Gravado"_s);
    // These values describe the edit that has just ended. Left in place, they would be taken as
    // the starting point of the next one, and changes would be measured against the wrong product.
    state.ValoresEdicao.clear();
    forgetRenames();
    state.EmpresaGravada.clear();
    original_.clear();
    setCaptionCount();

    // The register shows the row as stored.
    const QString keep = insert ? (newRecno > 0 ? QString::number(newRecno) : QString()) : recno;
    savedRecno_ = keep;
    // The row was written by the statements above and not by the dataset, so its pending edit is
    // dropped rather than posted. The flag is up only during this cancel, to set it apart from one
    // the user asks for.
    quietCancel_ = true;
    d.cancel();
    quietCancel_ = false;
    // Runs the list's own statement again, so the filter and order in use stay, and then returns
    // to the saved product by its number. A product that no longer fits the filter will not be
    // found in the new list.
    if (hub_.sql().OpenQueryRetrying(d, hub_.ZivaraRede, d.sql, true) && !keep.isEmpty())
        d.locate(u"RECNO"_s, {keep});
    if (screen_)
        screen_->focusGridColumn(QString(), true);
}

} // namespace stock::internal
