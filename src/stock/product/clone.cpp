/*
 * Copies product rows to new codes or other companies and levels prices between companies. One
 * entry point picks the mode; a mode that lacks a needed value shows a message and returns the
 * name of the control to focus. The modes that copy rows first save what is pending through the
 * product module, then test the target for the same code and company before each copy. The price
 * mode instead runs a single update on the server and creates no rows. Progress goes to two
 * optional callbacks, which may be left unset.
 */
#include "stock/product/clone.h"
#include "stock/product/estoquearquivos.h"
#include "data/genericodb.h"
#include "shell/hub/prices.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QDate>
#include <QRegularExpression>
#include "shell/cfg.h"

namespace stock::internal {

using namespace Qt::StringLiterals;

namespace {

// The columns the price copy carries to the same code of other companies.
const char* const kCarried[] = {"subgrupo", "grupo", "unidade", "peso", "fornecedor", "precocompra",
                                "precovenda", "precopromocao", "precorevenda", "precopromocaorevenda"};

// Accepts only 0 to 9, not the digits of other scripts; an empty text does not match.
bool asciiDigitsOnly(const QString& text)
{
    static const QRegularExpression digits(u"^[0-9]+$"_s);
    return digits.match(text).hasMatch();
}

} // namespace

// A single copy may take a text code such as "AB1"; a longer run needs digits, so "007" with 3
// copies gives 007, 008 and 009. A quantity of zero or less would return an empty list with no
// refusal text, which is why quantityRun turns it away beforehand.
QStringList cloneCodes(const QString& typed, qint64 quantity, QString* refusal)
{
    const QString code = shell::UpperCaseNoQuotes(typed.trimmed());
    const int width = int(code.size());
    if (quantity == 1) {
        const qint64 number = shell::ParseIntegerText(code);
        // Digits with a value above 0 are formatted to the typed width, so "0012" keeps its zeros.
        // Text, or a code of zeros alone, is returned as it is.
        return {number > 0 && asciiDigitsOnly(code) ? shell::FormatZeroPadded(number, width) : code};
    }
    // Only a number can be counted on: a text would turn into zeros.
    if (!asciiDigitsOnly(code)) {
        if (refusal)
            *refusal = u", o Código "_s + code + u" não é numérico: para mais de um Clone informe um Código numérico !!!"_s;
        return {};
    }
    const qint64 base = code.toLongLong();
    QStringList codes;
    for (qint64 n = 0; n < quantity; ++n)
        codes << shell::FormatZeroPadded(base + n, width);
    return codes;
}

ProductCloner::ProductCloner(shell::HubContext& hub, TEstoqueArquivos& module) : hub_(hub), module_(module) {}

QString ProductCloner::nick() const { return shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario); }

bool ProductCloner::exists(const QString& code, const QString& company)
{
    db::Query q(&hub_.ZivaraRede);
    return hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                  u"select recno from estoque where codigo="_s + db::quote(code) + u" and empresa="_s
                                      + db::quote(company) + u" limit 1"_s,
                                  false)
        && !q.isEmpty();
}

// Serves both kinds of copy: the quantity run replaces codigo, and the company modes replace
// empresa. The source is the row the module's dataset stands on, so the caller must have placed it
// there.
void ProductCloner::copyCurrent(const QString& field, const QString& value)
{
    // A copy starts without stock; the list never holds the pictures.
    hub_.lists().CopyRecordsToTable(module_.Estoque, hub_.ZivaraRede, u"estoque"_s, field, value, u"saldo"_s, u"0"_s, u"1"_s);
}

void ProductCloner::saveCurrent()
{
    // Pending changes are saved first, by the module's rules and without
    // its question; the copies are made of that product alone.
    db::Query& d = module_.Estoque;
    // Alterar(true) opens the edit without the confirmation question, and a row already being
    // edited or inserted goes straight to the save.
    if (d.state() != db::DatasetState::Edit && d.state() != db::DatasetState::Insert)
        module_.Alterar(true);
    // This throws when the dataset no longer stands on the saved product, which stops the run
    // before it copies the wrong row.
    module_.GravarMantendo();
}

// The company modes get the name trimmed, so blanks alone count as missing. AllCompanies is saved
// here, while the quantity and whole-list modes save inside, after their own checks.
CloneOutcome ProductCloner::run(const CloneChoice& choice)
{
    switch (choice.mode) {
    case CloneMode::AllToCompany:
        return allToCompany(choice.company.trimmed());
    case CloneMode::CopyPrices:
        return copyPrices(choice.company.trimmed());
    case CloneMode::AllCompanies:
        saveCurrent();
        return allCompanies();
    case CloneMode::Quantity:
        return quantityRun(choice);
    }
    return {};
}

// All checks come before saveCurrent, so a refused run leaves the pending edit unsaved and copies
// nothing.
CloneOutcome ProductCloner::quantityRun(const CloneChoice& choice)
{
    if (choice.code.trimmed().isEmpty()) {
        ui::ShowMessageBox(nick() + u", informe o Código destino !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        return {u"EdCodigoClone"_s};
    }
    const qint64 quantity = shell::ParseIntegerText(choice.quantity);
    if (quantity <= 0) {
        ui::ShowMessageBox(nick() + u", a quantidade de Clones tem que ser maior que 0 !!!"_s, u"Atenção"_s, u"OK"_s, 0,
                           ui::clRed);
        return {u"EdClone"_s};
    }
    QString refusal;
    const QStringList codes = cloneCodes(choice.code, quantity, &refusal);
    if (codes.isEmpty()) {
        ui::ShowMessageBox(nick() + refusal, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        return {u"EdCodigoClone"_s};
    }
    saveCurrent();
    // Read after the save, so the check for existing codes uses the company as stored with the
    // product.
    const QString company = module_.Estoque.textOf(u"EMPRESA"_s);
    if (setMaximum)
        setMaximum(int(codes.size()));
    int at = 0;
    for (const QString& code : codes) {
        // A code already taken is reported and skipped, and the run goes on: with 007, 008 and 009
        // wanted and 008 in use, two copies are made. The gauge still moves for the skipped one.
        if (exists(code, company))
            ui::ShowMessageBox(nick() + u", Código "_s + code + u" já existe !!!"_s, u"Atenção !!!"_s, u"OK"_s, 0, ui::clRed);
        else
            copyCurrent(u"codigo"_s, code);
        if (setPosition)
            setPosition(++at);
    }
    return {};
}

CloneOutcome ProductCloner::allCompanies()
{
    const QString code = module_.Estoque.textOf(u"CODIGO"_s);
    db::Query companies(&hub_.Tmp);
    if (!hub_.sql().OpenQueryRetrying(companies, hub_.Tmp, u"select * from empresav order by descricao"_s, true))
        return {};
    for (companies.first(); !companies.eof(); companies.next()) {
        const QString company = companies.textOf(u"DESCRICAO"_s);
        // Companies that have the code are passed over silently, the product's own among them, so
        // repeating the run fills only the gaps.
        if (!exists(code, company))
            copyCurrent(u"empresa"_s, company);
    }
    return {};
}

// Walks the listed products, so a filter on the list limits what is copied. The walk moves the
// module's own cursor and leaves it at the end.
CloneOutcome ProductCloner::allToCompany(const QString& company)
{
    if (company.isEmpty()) {
        ui::ShowMessageBox(nick() + u", Para Clonar uma Empresa é necessário definir o Nome da Empresa Destino !!!"_s,
                           u"Falta nome da Empresa"_s, u"OK"_s, 0, ui::clRed);
        return {u"CbEmpresaClone"_s};
    }
    db::Query& list = module_.Estoque;
    // A pending change (a code just typed) is saved by the module's rules
    // before the list is walked, so the copy takes what was typed.
    if (list.state() == db::DatasetState::Edit || list.state() == db::DatasetState::Insert)
        module_.Gravar();
    if (setMaximum)
        setMaximum(list.recordCount());
    for (list.first(); !list.eof(); list.next()) {
        // Rows already belonging to the target company are found here too, so they are not copied
        // onto themselves.
        if (!exists(list.textOf(u"CODIGO"_s), company))
            copyCurrent(u"empresa"_s, company);
        if (setPosition)
            setPosition(list.recNo());
    }
    return {};
}

CloneOutcome ProductCloner::copyPrices(const QString& source)
{
    if (source.isEmpty()) {
        ui::ShowMessageBox(nick() + u", Para Igualar Preço é necessário definir o Nome da Empresa Origem !!!"_s,
                           u"Falta nome da Empresa"_s, u"OK"_s, 0, ui::clRed);
        return {u"CbEmpresaPreco"_s};
    }
    // The date stamped on the rows is the one in the settings; the system date steps in when that
    // is unreadable or the zero date.
    QDate today = shell::ParseDateText(shell::cfg::text(hub_.settings, shell::cfg::DataDisplay));
    if (!today.isValid() || today == shell::ZeroDate())
        today = QDate::currentDate();
    // Every row of another company whose code the source company has takes
    // the source's values, in one statement; no row is made.
    QStringList sets;
    // Each column becomes an assignment from source to target, such as t.grupo=s.grupo. The names
    // come from the fixed list above, so they need no quoting.
    for (const char* column : kCarried)
        sets << u"t."_s + QLatin1String(column) + u"=s."_s + QLatin1String(column);
    sets << u"t.atualizado="_s + db::quote(today.toString(u"yyyy-MM-dd"_s));
    // A user of some of the group's companies changes those alone.
    QString visible;
    if (!data::moduleOf(hub_).visibleCompaniesOnly().isEmpty()) {
        visible = data::TGenericoDb::CompanyFilter(hub_.prices().EmpresaVisivel, u"t.Empresa"_s);
        // An empty filter for a restricted user becomes (1=0), which matches nothing. Left empty,
        // it would let the update reach all the other companies.
        visible = u" and "_s + (visible.isEmpty() ? u"(1=0)"_s : visible);
    }
    if (setMaximum)
        setMaximum(1);
    // The join pairs rows by code, so a product the source company lacks stays untouched, and the
    // source's own rows are excluded by the where clause.
    const db::ExecResult r = hub_.ZivaraRede.execute(
        u"update estoque t join estoque s on s.codigo=t.codigo and s.empresa="_s + db::quote(source) + u" set "_s
        + sets.join(u',') + u" where t.empresa<>"_s + db::quote(source) + visible);
    if (!r.ok) {
        hub_.auditLog().WriteAuditLog(u"igualar precos"_s, hub_.ZivaraRede.lastErrorText());
        ui::ShowMessageBox(nick() + u", não foi possível Igualar os Preços: "_s + hub_.ZivaraRede.lastErrorText(), u"Atenção"_s,
                           u"OK"_s, 0, ui::clRed);
    }
    // The gauge goes back to 0 on success and on failure alike. A failed update also returns an
    // empty focus, since no control could correct it.
    if (setPosition)
        setPosition(0);
    return {};
}

} // namespace stock::internal
