// The product data module: its creation, the rules of the typed values, new
// products, edits, deletions and the status texts while browsing.
#include "stock/product/estoquearquivos.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include "shell/cfg.h"

using namespace Qt::Literals::StringLiterals;

namespace stock::internal {

namespace {

// The columns whose texts an edit remembers at its start.
const QStringList& editColumns()
{
    // EstoqueBeforeEdit stores the text of these columns in state.ValoresEdicao under these same
    // names.
    static const QStringList columns{u"TIPOPRODUTO"_s,  u"PESO"_s,         u"LOCALIZACAO"_s,         u"DETALHADA"_s,
                                     u"FORNECEDOR"_s,   u"GRUPO"_s,        u"SUBGRUPO"_s,            u"PRECOPROMOCAO"_s,
                                     u"PRECOREVENDA"_s, u"PRECOMINIMO"_s,  u"PRECOPROMOCAOREVENDA"_s, u"CUSTOMEDIO"_s,
                                     u"TRIBUTARIA"_s,   u"PRECOCUSTO"_s,   u"PRECOCOMPRA"_s,          u"PRECOVENDA"_s,
                                     u"UNIDADE"_s};
    return columns;
}

// Compares in any letter case, unlike the plain == tests of the rules, which need the upper-case
// name assign makes with canonical.
bool isOneOf(const QString& field, std::initializer_list<const char16_t*> names)
{
    for (const char16_t* n : names)
        if (field.compare(QString::fromUtf16(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A field name as the module spells it (the dataset reads names in any case).
QString canonical(const QString& field) { return field.toUpper(); }

} // namespace

// The queries get their text here but are not opened; openProducts does that for the product list.
// The two options are read once, so a change to them takes effect only in a new module.
TEstoqueArquivos::TEstoqueArquivos(shell::HubContext& hub, ProductScreen* screen)
    : Estoque(&hub.ZivaraRede), EstoqueAjuste(&hub.ZivaraRede), Cotacao(&hub.ZivaraRede), VendedorCom(&hub.ZivaraRede),
      Serie(&hub.ZivaraRede), hub_(hub), screen_(screen)
{
    AlterarDetalhada = shell::cfg::isOn(hub_, shell::cfg::networkOption::estoquealterardetalhada);
    LucroIpi = shell::cfg::isOn(hub_, shell::cfg::networkOption::estoquelucroipi);
    Estoque.sql = u"select * from estoque limit 0,100"_s;
    Serie.sql = u"select * from Serie order by Empresa,Codigo"_s;
    wire();
}

TEstoqueArquivos::~TEstoqueArquivos() = default;

// Ties the datasets to the rules below. The handlers capture this module, and the datasets are its
// members, so neither is left without the other.
void TEstoqueArquivos::wire()
{
    db::QueryEvents& e = Estoque.events;
    e.beforeInsert = [this](db::Query& d) { EstoqueBeforeInsert(d); };
    e.afterInsert = [this](db::Query& d) { EstoqueAfterInsert(d); };
    e.beforeEdit = [this](db::Query& d) { EstoqueBeforeEdit(d); };
    e.afterEdit = [this](db::Query& d) { EstoqueAfterEdit(d); };
    e.afterCancel = [this](db::Query& d) { EstoqueAfterCancel(d); };
    e.afterClose = [this](db::Query&) { forgetRenames(); };
    e.beforeDelete = [this](db::Query& d) { EstoqueBeforeDelete(d); };
    e.afterDelete = [this](db::Query& d) { EstoqueAfterDelete(d); };
    e.beforeScroll = [this](db::Query& d) { EstoqueBeforeScroll(d); };
    e.afterScroll = [this](db::Query& d) { EstoqueAfterScroll(d); };
    // A post of the dataset itself (a grid that posts its row) is the save
    // of the module; the dataset then writes nothing of its own.
    e.beforePost = [this](db::Query&) {
        Gravar();
        ui::quietAbort();
    };
    e.filterRecord = [this](const db::Query& row) { return FiltroMinimo(row); };

    db::QueryEvents& q = Cotacao.events;
    q.beforeInsert = [this](db::Query& d) { CotacaoBeforeInsert(d); };
    q.afterInsert = [this](db::Query& d) { CotacaoAfterInsert(d); };
    q.afterEdit = [this](db::Query&) { setStatus(0, u"Alteração"_s); };
    q.afterPost = [this](db::Query&) { setStatus(0, u"Gravado"_s); };
    VendedorCom.events.afterInsert = [this](db::Query& d) { VendedorComAfterInsert(d); };
    VendedorCom.events.beforePost = [this](db::Query& d) { VendedorComBeforePost(d); };
    Serie.events.afterInsert = [this](db::Query& d) { d.fieldByName(u"CODIGO"_s).setAsString(text(u"CODIGO"_s)); };
}

// There is a single handler slot, so the guard replaces the normal insert handler and does not run
// beside it. Turning it off puts EstoqueBeforeInsert back.
void TEstoqueArquivos::setGridInsertGuard(bool on)
{
    if (on)
        Estoque.events.beforeInsert = [this](db::Query& d) { AborteInclusao(d); };
    else
        Estoque.events.beforeInsert = [this](db::Query& d) { EstoqueBeforeInsert(d); };
}

void TEstoqueArquivos::AborteInclusao(db::Query& d)
{
    // A grid may start a row by itself only when the list is empty and the insert control is both
    // enabled and visible. Without a screen it is refused.
    if (!d.isEmpty() || !screen_ || !screen_->incluirEnabled() || !screen_->incluirVisible())
        ui::quietAbort();
}

bool TEstoqueArquivos::openProducts(const QString& sql)
{
    // An empty text reopens the last query. A given one is kept in Estoque.sql, where
    // setCaptionCount later looks for its limit.
    if (!sql.isEmpty())
        Estoque.sql = sql;
    return hub_.sql().OpenQueryRetrying(Estoque, hub_.ZivaraRede, Estoque.sql, true);
}

// ------------------------------------------------------------ helpers

QString TEstoqueArquivos::nickname() const { return shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario); }

QString TEstoqueArquivos::text(const QString& field) const { return Estoque.textOf(field); }

// A column the current query does not bring counts as 0 and raises no error.
double TEstoqueArquivos::value(const QString& field) const
{
    const int i = Estoque.fieldIndex(field);
    return i < 0 ? 0 : Estoque.field(i).asFloat();
}

void TEstoqueArquivos::setNumber(const QString& field, double v) { setFieldValue(field, shell::FormatGeneral(v)); }

bool TEstoqueArquivos::inserting() const { return Estoque.state() == db::DatasetState::Insert; }

// Does not return: quietAbort throws after the message, so callers need no return of their own,
// and a rule that ends in refuse does not run on into the next.
void TEstoqueArquivos::refuse(const QString& message, const QString& kind)
{
    ui::ShowMessageBox(message, u"Atenção"_s, kind, 0, ui::clRed, 0);
    ui::quietAbort();
}

void TEstoqueArquivos::setStatus(int panel, const QString& text)
{
    if (screen_)
        screen_->setStatusText(panel, text);
}

bool TEstoqueArquivos::ask(const QString& question, const QString& caption)
{
    return ui::ShowMessageBox(question, caption, u"?"_s, 0, ui::clYellow, 0) == u"SIM"_s;
}

void TEstoqueArquivos::setCaptionCount()
{
    if (!screen_)
        return;
    const QString head = u"Cadastro de Estoque (Produtos, Serviços e Matéria Prima) -  "_s + QString::number(TotalProdutos);
    // The word limit in the query, in any letter case, is what tells a partial list from a full
    // one.
    screen_->setCaption(Estoque.sql.contains(u"limit"_s, Qt::CaseInsensitive)
                            ? head + u" Registro(s) Mostrado últimos 100 - Use Filtro"_s
                            : head + u" Itens"_s);
}

// ------------------------------------------------------------ typed values

// A refused value gives the field back its previous value, unless the rule
// emptied the field on purpose.
void TEstoqueArquivos::restoreUnlessEmptied(const db::Field& f, bool wasNull, const QString& before)
{
    // The flag serves one refusal: it is cleared as it is read, so the next refused value is
    // restored as usual.
    if (emptiedByRule_) {
        emptiedByRule_ = false;
        return;
    }
    if (wasNull)
        f.setNull();
    else
        f.setAsString(before);
}

// Text entered by the user, which passes the text rules and the check on denied fields.
// setFieldValue is for values set by the program and skips both, but validate still runs on them.
void TEstoqueArquivos::setFieldText(const QString& name, const QString& typed) { assign(name, typed, true); }

void TEstoqueArquivos::setFieldValue(const QString& name, const QString& value) { assign(name, value, false); }

// The path of a value into a product field: text rule, store, then validation. A quiet abort
// during validation puts the earlier value back; one raised by a text rule comes before the store,
// so there is nothing to undo.
void TEstoqueArquivos::assign(const QString& name, const QString& given, bool typed)
{
    const QString field = canonical(name);
    const db::Field f = Estoque.fieldByName(field);
    // Null is remembered apart from the text, because asString alone could not tell a null field
    // from an empty one when restoring.
    const bool wasNull = f.isNull();
    const QString before = f.asString();
    QString text = given;
    // The denial holds for edits, except for the fields listed as open. In an insert the text is
    // stored as given and the rules below are passed over.
    if (typed && alterationDenied_ && !alterationOpen_.contains(field.toUpper())) {
        if (!inserting())
            refuse(nickname() + u", você não pode Alterar este campo !!!"_s);
        f.setAsString(text);
        return;
    }
    // False means the rule has already settled the field, by leaving it or emptying it, so the
    // text must not be stored over that.
    if (typed && !applyTextRule(field, text))
        return;
    // An empty value from the program becomes null, while an empty text typed by the user is
    // stored as empty text.
    if (text.isEmpty() && !typed)
        f.setNull();
    else
        f.setAsString(text);
    // The abort is thrown again after the restore, so the caller's own steps stop too. Other
    // exceptions pass through without a restore.
    try {
        validate(field);
    } catch (const ui::QuietAbort&) {
        restoreUnlessEmptied(f, wasNull, before);
        throw;
    }
}

// Adjusts the text in place and returns true when it should be stored, false when it should be
// dropped; a refusal throws. Price fields are offered first to priceTextRule, and a field it
// handles skips the rest.
bool TEstoqueArquivos::applyTextRule(const QString& field, QString& text)
{
    if (priceTextRule(field, text))
        return true;
    if (isOneOf(field, {u"EMPRESA", u"EMPRESABAIXA", u"PESAVEL", u"UNIDADE", u"ESTOQUEEXTRA1", u"ESTOQUEEXTRA2",
                        u"ESTOQUEEXTRA3"})) {
        text = shell::UpperCaseNoQuotes(text);
        return true;
    }
    if (field == u"CODIGO"_s) {
        // The code is put in capitals and cut to 11 characters before the duplicate test, so the
        // test sees what would be stored: "abcdefghijklm" is tested as "ABCDEFGHIJK".
        const QString code = shell::UpperCaseNoQuotes(text).left(11);
        if (code.isEmpty())
            refuse(u"Código não pode Ficar em Branco !!!"_s, u"ERRO"_s);
        if (productCodeTaken(hub_, this->text(u"EMPRESA"_s), code, this->text(u"RECNO"_s)))
            refuse(u"Código já Cadastrado !!!"_s, u"ERRO"_s);
        // The code the product had when the edit began is the one the save
        // carries into the tables that name it.
        const QString current = this->text(u"CODIGO"_s);
        // Only the first change is recorded: going from 10 to 20 and then to 30 leaves
        // CodigoAnterior at 10. An insert has no earlier code to carry.
        if (!current.isEmpty() && !inserting() && state.CodigoAnterior.isEmpty() && current != code)
            state.CodigoAnterior = current;
        text = code;
        return true;
    }
    if (field == u"DESCRICAO"_s) {
        const QString typed = shell::UpperCaseNoQuotes(text).left(80);
        const QString current = this->text(u"DESCRICAO"_s);
        if (!current.isEmpty() && !inserting()) {
            // Clearing the description of an existing product is ignored, so the old one stays. An
            // insert may still hold an empty one.
            if (typed.isEmpty())
                return false;
            if (state.DescricaoAnterior.isEmpty() && current != typed)
                state.DescricaoAnterior = current;
        }
        // With the option on, the detailed text follows each accepted description. It is written
        // straight to the field, outside assign, so it sets off no rules of its own.
        if (AlterarDetalhada)
            Estoque.fieldByName(u"DETALHADA"_s).setAsString(typed);
        text = typed;
        return true;
    }
    if (field == u"CODIGOFORNECEDOR"_s) {
        if (text.isEmpty())
            return true;
        const QString recno = this->text(u"RECNO"_s);
        db::Query q;
        // The search stays within the product's company and leaves out its own row. A new product
        // has no RECNO yet, so 0 stands in and the comparison still has a value.
        const QString sql = u"select recno from estoque where CodigoFornecedor="_s + db::quote(text) + u" and Empresa="_s
            + db::quote(this->text(u"EMPRESA"_s)) + u" and recno<>"_s + db::quote(recno.isEmpty() ? u"0"_s : recno)
            + u" limit 1"_s;
        if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, sql, false) && !q.isEmpty()) {
            // Emptied before the refusal, and it stays so: this abort is raised before assign
            // enters its try block, so the old value is not put back.
            Estoque.fieldByName(field).setNull();
            refuse(u"Código de Fornecedor já Cadastrado !!!"_s, u"ERRO"_s);
        }
        text = shell::UpperCaseNoQuotes(text);
        return true;
    }
    if (field == u"ATIVO"_s) {
        text = text.toUpper();
        // Only switching to "N" with a balance other than 0, negative ones included, needs a
        // supervisor. Other values pass in capitals.
        if (text != u"N"_s || value(u"SALDO"_s) == 0)
            return true;
        const QString code = this->text(u"CODIGO"_s);
        if (hub_.rights().AuthorizeBySupervisor(u"Produto Desativado"_s, u"Supervisor"_s,
                                                u"Foi Desativado produto ["_s + code + u"] saldo = "_s + this->text(u"SALDO"_s), true,
                                                hub_.panels().CorSolidaColor, 0))
            return true;
        refuse(nickname() + u", só é possível Desativar um Produto com o Saldo Zerado !!!"_s);
    }
    // The refusal is for typed text only, since setFieldValue does not come through here.
    if (field == u"SALDO"_s)
        refuse(nickname() + u", não é possível alterar "_s + u"o saldo diretamente no arquivo de Estoque é necessário ir em "_s
               + u"Movimento de Estoque e fazer as respectivas Entradas e Saídas de Produtos. "_s
               + u"Para Maiores esclarecimentos verifique o Help na parte de Estoque."_s);
    if (isOneOf(field, {u"ATUALIZADO", u"PRECOCUSTOANTIGO", u"PRECOVENDAANTIGO"}))
        refuse(nickname() + u" os Campos em Cinza não podem ser Alterados !!!"_s);
    if (field == u"VALIDADE"_s) {
        // The bare date mask counts as no date. The field is emptied here, and false keeps assign
        // from storing the mask over it.
        if (text.trimmed().isEmpty() || text == u"  /  /  "_s) {
            Estoque.fieldByName(field).setNull();
            return false;
        }
        QDate date;
        // An unreadable date empties the field with a message but no abort, so the user's action
        // carries on without a date.
        if (!shell::TryTextToDate(text, date)) {
            Estoque.fieldByName(field).setNull();
            ui::ShowMessageBox(u"Data Invalida !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed, 0);
            return false;
        }
        return true;
    }
    return true;
}

// Runs once the value is already in the field, for typed and program values alike, so its checks
// read the dataset and not the text passed in. The price checks come first.
void TEstoqueArquivos::validate(const QString& field)
{
    priceValidate(field);
    if (field == u"CODIGO"_s) {
        if (text(u"CODIGO"_s).isEmpty()) {
            ui::ShowMessageBox(u"Código não pode Ficar em Branco !!!"_s, u"Atenção"_s, u"ERRO"_s, 0, ui::clRed, 0);
            if (screen_)
                screen_->focusGridColumn(u"CODIGO"_s, true);
            ui::quietAbort();
        }
        // Kept beside CodigoAnterior, so the old and new codes of a rename stand together until
        // forgetRenames clears them.
        state.CodigoNovo = text(u"CODIGO"_s);
    } else if (field == u"DESCRICAO"_s) {
        // Fills the detailed text only when it is empty, so one written by hand survives a new
        // description. The AlterarDetalhada option overrides this earlier, in the text rule.
        if (text(u"DETALHADA"_s).isEmpty())
            Estoque.fieldByName(u"DETALHADA"_s).setAsString(text(u"DESCRICAO"_s));
        state.DescricaoNova = text(u"DESCRICAO"_s);
    } else if (field == u"NATUREZA"_s) {
        const QString code = text(u"natureza"_s);
        if (code.isEmpty())
            return;
        db::Query q;
        if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                         u"select 1 from natureza where codigo="_s + db::quote(code) + u" limit 1"_s, false)
            && !q.isEmpty())
            return;
        ui::ShowMessageBox(nickname() + u" Natureza da Operação incorreta !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed, 0);
        if (screen_)
            screen_->focusEdit(u"2 - Fiscal"_s, u"DbCodigoNatureza"_s);
        // The nature stays empty: the refusal does not bring the typed code back.
        Estoque.fieldByName(u"natureza"_s).setNull();
        // Set before the abort, because the catch in assign reads it to decide whether to bring
        // the old value back.
        emptiedByRule_ = true;
        ui::quietAbort();
    } else if (field == u"IMPRESSORARUZAVIRREDE"_s) {
        // A computer set up as "UNICO" cannot keep an alternative network printer: the value is
        // emptied with a message, but there is no abort.
        if (shell::cfg::text(hub_.settings, shell::cfg::TipoMicro).toUpper() != u"UNICO"_s || text(field).isEmpty())
            return;
        Estoque.fieldByName(field).setNull();
        ui::ShowMessageBox(nickname() + u" não tem sentido definir impressora de rede alternativa nesse micro !!!"_s,
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed, 0);
        if (screen_)
            screen_->focusEdit(QString(), u"DbImpressoraRede"_s);
    }
}

// ------------------------------------------------------------ new products

void TEstoqueArquivos::Incluir()
{
    // A row still being edited or inserted is saved first. If that save throws, the append is not
    // reached and the pending row stays.
    if (Estoque.state() != db::DatasetState::Browse && Estoque.state() != db::DatasetState::Inactive)
        Gravar();
    Estoque.append();
}

void TEstoqueArquivos::EstoqueBeforeInsert(db::Query& d)
{
    if (screen_ && !screen_->incluirVisible())
        ui::quietAbort();
    // Taken before the insert, while the dataset still stands on the old row; afterwards that
    // company could no longer be read from it. An empty list gives an empty text.
    state.EmpresaInclusao = d.isEmpty() ? QString() : d.textOf(u"EMPRESA"_s);
}

// Clears what an earlier edit left, then fills the starting values. They go straight to the
// fields, so neither the text rules nor validate run on them.
void TEstoqueArquivos::EstoqueAfterInsert(db::Query& d)
{
    ProductWaitCursor wait(screen_);
    original_.clear();
    state.ValoresEdicao.clear();
    forgetRenames();
    savedRecno_.clear();
    const QString company = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao);
    const struct {
        const char16_t* field;
        QString value;
    } defaults[] = {{u"EMPRESA", company},          {u"TIPOPRODUTO", u"Produto"_s},   {u"PESAVEL", u"N"_s},
                    {u"ATIVO", u"S"_s},             {u"indic_producao", u"P"_s},      {u"indic_arredondamento", u"T"_s},
                    {u"COBRARICMS", u"F"_s},        {u"COBRARICMSSUBSTITUICAO", u"F"_s}};
    for (const auto& v : defaults)
        d.fieldByName(QString::fromUtf16(v.field)).setAsString(v.value);
    d.fieldByName(u"ATUALIZADO"_s).setAsDate(QDate::currentDate());
    // The suggested code is worked out for the default company given to the row above. Without a
    // screen, the search gets an empty condition.
    if (shell::cfg::isOn(hub_, shell::cfg::networkOption::estoquesugerircodigo))
        d.fieldByName(u"CODIGO"_s)
            .setAsString(suggestProductCode(hub_, company, screen_ ? screen_->WhereEstoque() : QString(), TamanhoCodigo));
    if (screen_) {
        screen_->focusGridColumn(screen_->columnShown(u"EMPRESA"_s) ? u"EMPRESA"_s : u"CODIGO"_s, true);
        screen_->setStatusText(0, u"Inclusão"_s);
    }
}

// ------------------------------------------------------------ edits

void TEstoqueArquivos::Alterar(bool byAlterar)
{
    // The flag tells EstoqueBeforeEdit not to ask for confirmation and must last only for this
    // edit. It is cleared on the exception path as well, or the next edit begun from the grid
    // would go unasked.
    byAlterar_ = byAlterar;
    try {
        Estoque.edit();
    } catch (...) {
        byAlterar_ = false;
        throw;
    }
    byAlterar_ = false;
}

// The earlier edit's values and renames are dropped before the question, so a declined edit leaves
// none behind. The question appears only with a screen whose edit control is enabled and when the
// edit did not come through Alterar(true).
void TEstoqueArquivos::EstoqueBeforeEdit(db::Query& d)
{
    state.ValoresEdicao.clear();
    forgetRenames();
    if (screen_ && screen_->alterarEnabled() && !byAlterar_
        && !ask(nickname() + u", Deseja Realmente alterar este Arquivo ?"_s, u"Responda-me"_s))
        ui::quietAbort();
    for (const QString& column : editColumns())
        state.ValoresEdicao.insert(column, d.textOf(column));
}

void TEstoqueArquivos::EstoqueAfterEdit(db::Query& d)
{
    // Keeps the row as it stands at the start of the edit, before a field has changed.
    original_ = *d.currentRow();
    setStatus(0, u"Alteração"_s);
}

void TEstoqueArquivos::Cancelar()
{
    if (Estoque.state() == db::DatasetState::Edit || Estoque.state() == db::DatasetState::Insert)
        Estoque.cancel();
}

void TEstoqueArquivos::EstoqueAfterCancel(db::Query&)
{
    // With quietCancel_ set, the renames, the original row and the status text survive the cancel.
    if (quietCancel_)
        return;
    forgetRenames();
    original_.clear();
    setStatus(0, QString());
}

// An empty CodigoAnterior or DescricaoAnterior means no change recorded yet, and the text rules
// test for that. All four must be cleared together, or one product's rename could be carried into
// the next.
void TEstoqueArquivos::forgetRenames()
{
    state.CodigoAnterior.clear();
    state.CodigoNovo.clear();
    state.DescricaoAnterior.clear();
    state.DescricaoNova.clear();
}

// Saves and then insists that the list still stands on the same product, for callers that go on
// working with the current row.
void TEstoqueArquivos::GravarMantendo()
{
    const bool pending = Estoque.state() == db::DatasetState::Edit || Estoque.state() == db::DatasetState::Insert;
    const QString before = text(u"RECNO"_s);
    Gravar();
    // A pending row is checked against the number kept by the save, since a new row may have had
    // none before it. With nothing pending, the number read beforehand serves.
    requireCurrent(pending ? savedRecno_ : before);
}

void TEstoqueArquivos::requireCurrent(const QString& recno)
{
    // An empty number is refused as well, because it cannot prove which product is current.
    if (!recno.isEmpty() && Estoque.isOpen() && Estoque.currentRow() && text(u"RECNO"_s) == recno)
        return;
    refuse(nickname() + u", o Produto foi gravado, mas não está mais na lista (filtro ou ordem atual): nada mais foi "
                        u"alterado, localize o Produto e tente novamente !!!"_s);
}

// ------------------------------------------------------------ deletions

void TEstoqueArquivos::Excluir()
{
    if (Estoque.isOpen() && !Estoque.isEmpty())
        Estoque.remove();
}

// Stops the deletion outright when the screen is disabled or a lookup could not be read. A product
// found in use may still be deleted if the user confirms.
void TEstoqueArquivos::EstoqueBeforeDelete(db::Query& d)
{
    if (screen_ && !screen_->screenEnabled())
        ui::quietAbort();
    // A product is used when a sale (live or archived), a service order or a
    // recipe of its company names it; a table that could not be read may
    // name it, so the deletion is refused with the server's answer.
    const QString company = db::quote(d.textOf(u"EMPRESA"_s));
    const QString code = db::quote(d.textOf(u"CODIGO"_s));
    // %1 stands for the code, already quoted. For kitprima the product counts as used both as the
    // recipe's own code and as codigoproduto.
    const struct {
        const char16_t* table;
        const char16_t* where;
    } uses[] = {{u"vendadet", u"codigo=%1"},
                {u"dethst", u"codigo=%1"},
                {u"osdet", u"codigo=%1"},
                {u"kitprima", u"(codigo=%1 or codigoproduto=%1)"}};
    bool used = false;
    for (const auto& use : uses) {
        const QString table = QString::fromUtf16(use.table);
        // arg works on the condition alone, before the pieces are joined, and fills both %1 of
        // kitprima in one call. A %1 inside a company name is therefore left as it is.
        const shell::GuardLookup found = hub_.sql().LookUpGuard(
            hub_.ZivaraRede, table,
            u"select 1 from "_s + table + u" where empresa="_s + company + u" and "_s + QString::fromUtf16(use.where).arg(code)
                + u" limit 1"_s);
        if (!found.unread.isEmpty())
            refuse(found.unread, u"ERRO"_s);
        if (found.found) {
            used = true;
            // One use is enough for the question, so the remaining tables are not read.
            break;
        }
    }
    if (!used)
        return;
    // Returning lets the deletion go on; any answer but "SIM" moves the focus to the grid and
    // aborts.
    if (ask(nickname() + u", Registro Usado em Movimentação de Estoque, "_s + u"Deseja Realmente Excluir ?"_s,
            u"Operação Perigosa"_s))
        return;
    if (screen_)
        screen_->focusGridColumn(QString(), true);
    ui::quietAbort();
}

void TEstoqueArquivos::EstoqueAfterDelete(db::Query&)
{
    // The total is counted down here and not read again from the server.
    --TotalProdutos;
    if (screen_)
        screen_->setCaption(u"Cadastro de Estoque (Produtos, Serviços e Matéria Prima) -  "_s + QString::number(TotalProdutos)
                            + u" Itens"_s);
}

// ------------------------------------------------------------ browsing

namespace {

// The three extra fields must stay first: EstoqueBeforeScroll takes entries 0 to 2 by position,
// while EstoqueAfterScroll goes through the whole list.
const struct {
    const char16_t* control;
    const char16_t* field;
} kHints[] = {{u"CbExtra1", u"ESTOQUEEXTRA1"}, {u"CbExtra2", u"ESTOQUEEXTRA2"}, {u"CbExtra3", u"ESTOQUEEXTRA3"},
              {u"DbeFornecedor", u"FORNECEDOR"}, {u"DbGrupo", u"GRUPO"},         {u"DbSubGrupo", u"SUBGRUPO"},
              {u"DbUnidade", u"UNIDADE"}};

} // namespace

void TEstoqueArquivos::EstoqueBeforeScroll(db::Query& d)
{
    if (!screen_ || d.isEmpty())
        return;
    for (int i = 0; i < 3; ++i)
        screen_->setHint(QString::fromUtf16(kHints[i].control), d.textOf(QString::fromUtf16(kHints[i].field)));
}

// Refreshes hints, legend and warning for the new row. In both texts a later test replaces an
// earlier one, so the order of the tests is their priority.
void TEstoqueArquivos::EstoqueAfterScroll(db::Query& d)
{
    if (!screen_ || d.isEmpty())
        return;
    for (const auto& h : kHints)
        screen_->setHint(QString::fromUtf16(h.control), d.textOf(QString::fromUtf16(h.field)));
    QString warning;
    if (d.textOf(u"EMPRESA"_s) != shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao))
        warning = u" Ítem de Empresa diferente da Empresa Padrão !!!"_s;
    const double balance = d.fieldByName(u"SALDO"_s).asFloat();
    // Being below the minimum replaces the company warning: with a minimum of 5 and a balance of
    // 3, only the minimum is reported. Equal values give no warning.
    if (d.fieldByName(u"MINIMO"_s).asFloat() > balance)
        warning = u" Saldo Abaixo do Mínimo !!!"_s;
    QString legend = u"Produto"_s;
    const QString type = d.textOf(u"TIPOPRODUTO"_s);
    if (type == u"Serviço"_s)
        legend = u"Azul = Serviço"_s;
    else if (type == u"Locação"_s)
        legend = u"Laranja = Locação"_s;
    else if (type == u"Matéria Prima"_s)
        legend = u"Verde = Mat Prima"_s;
    if (d.textOf(u"ATIVO"_s) != u"S"_s)
        legend = u"Amarelo = Inativo"_s;
    // Negative stock outranks inactivity and type: an inactive service with a balance of -1 shows
    // the red legend, not the yellow or blue one.
    if (balance < 0)
        legend = u"Vermelho = Negativo"_s;
    screen_->setStatusText(1, legend);
    screen_->setStatusText(2, warning);
    // Quotes and commissions are queried only while their tab is open, so scrolling on the other
    // tabs costs no extra reads.
    const QString tab = screen_->activeTab();
    if (tab == u"6 - Cotação"_s)
        MontaCotacao();
    else if (tab == u"9 - Comissão Vendedor"_s)
        MontaComissao();
}

// Decides whether a row stays visible. Both conditions must let it through: the chosen minimum
// filter and, with several companies in use, the company list. Without a screen all rows pass.
bool TEstoqueArquivos::FiltroMinimo(const db::Query& row) const
{
    if (!screen_)
        return true;
    const QString mode = screen_->minimumFilter();
    const double minimum = row.fieldByName(u"MINIMO"_s).asFloat();
    const double balance = row.fieldByName(u"SALDO"_s).asFloat();
    if (mode == u"Abaixo do Mínimo"_s && !(minimum > balance))
        return false;
    // The minimum must also be above 0; otherwise products with no minimum and no stock, 0 and 0,
    // would fill the list.
    if (mode == u"Saldo = Mínimo"_s && !(minimum == balance && minimum > 0))
        return false;
    if (shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == u"S"_s && row.fieldCount() > 0) {
        // The company is read by position, so a product query must bring it as its first column. A
        // row with an empty company is kept.
        const QString company = row.field(0).asString();
        if (!company.isEmpty() && !screen_->companyItems().contains(company))
            return false;
    }
    return true;
}

// Quotes are picked by code alone, so the same code in several companies shows the same quotes.
void TEstoqueArquivos::MontaCotacao()
{
    hub_.sql().OpenQueryRetrying(Cotacao, hub_.ZivaraRede,
                                 u"select * from cotacao where Codigo="_s + db::quote(text(u"CODIGO"_s)), false);
}

// A quote is linked to its product only by the code, so none can be started while the product has
// no code.
void TEstoqueArquivos::CotacaoBeforeInsert(db::Query&)
{
    if (!text(u"CODIGO"_s).isEmpty())
        return;
    ui::ShowMessageBox(u"Código do Produto não pode Ficar em Branco !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed, 0);
    if (screen_)
        screen_->focusGridColumn(u"CODIGO"_s, true);
    ui::quietAbort();
}

void TEstoqueArquivos::CotacaoAfterInsert(db::Query& d)
{
    setStatus(0, u"Inclusão"_s);
    d.fieldByName(u"CODIGO"_s).setAsString(text(u"CODIGO"_s));
    d.fieldByName(u"DATA"_s).setAsDate(QDate::currentDate());
}

// Typed text is refused whatever it holds; the supplier has to come from the [F3] choice.
void TEstoqueArquivos::CotacaoFornecedorSetText(const QString&)
{
    refuse(nickname() + u", este campo só pode ser alterado com [F3] !!!"_s);
}

void TEstoqueArquivos::VendedorComAfterInsert(db::Query& d)
{
    d.fieldByName(u"empresa"_s).setAsString(text(u"EMPRESA"_s));
    d.fieldByName(u"codigo"_s).setAsString(text(u"CODIGO"_s));
}

// The post goes on only when the name is found in vendedor; otherwise the abort leaves the row
// unposted and the focus returns to the commission grid.
void TEstoqueArquivos::VendedorComBeforePost(db::Query& d)
{
    db::Query q;
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                     u"select 1 from vendedor where nome="_s + db::quote(d.textOf(u"nome"_s)) + u" limit 1"_s, false)
        && !q.isEmpty())
        return;
    ui::ShowMessageBox(u"Nome de Vendedor não Existe !!!"_s, u"Atenção"_s, u"ERRO"_s, 0, ui::clRed, 0);
    if (screen_)
        screen_->focusEdit(QString(), u"DbgComissao"_s);
    ui::quietAbort();
}

// The company narrows the query only when its column is shown in the grid. Otherwise the
// commissions of that code appear for all companies, ordered by seller name.
void TEstoqueArquivos::MontaComissao()
{
    QString sql = u"select * from vendedorcom where "_s;
    if (screen_ && screen_->columnShown(u"EMPRESA"_s))
        sql += u"Empresa="_s + db::quote(text(u"EMPRESA"_s)) + u" and "_s;
    sql += u"Codigo="_s + db::quote(text(u"CODIGO"_s)) + u" order by nome"_s;
    hub_.sql().OpenQueryRetrying(VendedorCom, hub_.ZivaraRede, sql, true);
}

} // namespace stock::internal
