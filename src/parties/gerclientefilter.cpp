// The search and filter panels of the customer register: a customer found
// by its names or tax numbers, and the list narrowed by the filter's fields.
#include "parties/gercliente.h"
#include "shell/components/registerscreen.h"
#include "shell/components/popuppanel.h"
#include "shell/components/registerframe.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/querygridmodel.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/text.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace parties::internal {

using namespace Qt::StringLiterals;

namespace {

// Each entry gives the edit's name, its caption and, for dates, a pattern. The name is the key in
// filterEdits, and FiltrarClick looks edits up by it without testing for null, so renaming one
// here means renaming it there. Eighteen fields come before the ranges and fill nine lines of two;
// one more in front of them would split every start from its end.
const std::vector<shell::PanelEdit> kFilter = {
    {u"FtFantasia"_s, u"Nome Fantasia"_s}, {u"FtNome"_s, u"Razão Social"_s},  {u"FtEmpresa"_s, u"Empresa"_s},
    {u"FtCidade"_s, u"Cidade"_s},          {u"FtTipoCli"_s, u"Tipo do Cliente"_s}, {u"FtCpf"_s, u"CPF"_s},
    {u"FtUf"_s, u"Sigla  do Estado "_s},   {u"FtVendedor"_s, u"Vendedor"_s},  {u"FtCgc"_s, u"C.N.P.J."_s},
    {u"FtAtividade"_s, u"Atividade"_s},    {u"FtBairro"_s, u"Bairro"_s},      {u"FtExtra1"_s, u"Extra1"_s},
    {u"FtExtra2"_s, u"Extra2"_s},          {u"FtEmail"_s, u"Email"_s},        {u"FtCodigo"_s, u"Código"_s},
    {u"FtIndicador"_s, u"Indicador"_s},    {u"FtZona"_s, u"Zona"_s},          {u"FtTelefones"_s, u"Telefones"_s},
    // Each range on one line, its start on the left (two fields a line).
    {u"FtAniversarioInicio"_s, u"Dia/Mês Início"_s, u"99/99"_s}, {u"FtAniversarioFim"_s, u"Dia/Mês Fim"_s, u"99/99"_s},
    {u"FtDesdeInicio"_s, u"Data Início"_s, u"99/99/9999"_s}, {u"FtDesdeFim"_s, u"Data Fim"_s, u"99/99/9999"_s},
    {u"FtPlanoSaude"_s, u"Plano Saúde"_s},
};

// The filter's typed values: each edit and the field of the filter it
// fills (in capitals, trimmed).
const std::pair<const char*, QString FilterFields::*> kFilterValues[] = {
    {"FtFantasia", &FilterFields::fantasia}, {"FtNome", &FilterFields::nome}, {"FtEmpresa", &FilterFields::empresa},
    {"FtCidade", &FilterFields::cidade}, {"FtTipoCli", &FilterFields::tipoCli}, {"FtCpf", &FilterFields::cpf},
    {"FtUf", &FilterFields::uf}, {"FtVendedor", &FilterFields::vendedor}, {"FtCgc", &FilterFields::cgc},
    {"FtAtividade", &FilterFields::atividade}, {"FtBairro", &FilterFields::bairro}, {"FtExtra1", &FilterFields::extra1},
    {"FtExtra2", &FilterFields::extra2}, {"FtEmail", &FilterFields::email}, {"FtCodigo", &FilterFields::codigo},
    {"FtIndicador", &FilterFields::indicacao}, {"FtZona", &FilterFields::zona}, {"FtTelefones", &FilterFields::telefones},
    {"FtPlanoSaude", &FilterFields::planoSaude},
};

} // namespace

// The grid has four columns, a caption and an edit twice over, which is why the title and the
// buttons span four and each check box two.
void TGerCliente::buildFilterPanel()
{
    PnFiltro = shell::popupPanel(this, u"PnFiltro"_s);
    auto* grid = new QGridLayout(PnFiltro);
    grid->addWidget(ui::label(PnFiltro, u"TituloFiltro"_s, u"Filtrar Clientes"_s), 0, 0, 1, 4);
    // The returned row is the first one free under the edits: the check boxes take it and the
    // buttons the next.
    const int row = shell::addCaptionedEdits(grid, 1, 2, kFilter, this, filterEdits);
    // The health plan is a filter of the dental clinic only.
    if (shell::cfg::text(hub_.settings, shell::cfg::NomeModulo) != u"DENTAL ZIVARA"_s) {
        // The edit is hidden and not left out, because FiltrarClick still reads it through
        // kFilterValues.
        filterEdits.value(u"FtPlanoSaude"_s)->hide();
        PnFiltro->findChild<QLabel*>(u"LbFtPlanoSaude"_s)->hide();
    }
    PessoaFisica = new QCheckBox(u"Pessoa Física"_s, PnFiltro);
    PessoaFisica->setObjectName(u"PessoaFisica"_s);
    PessoaJuridica = new QCheckBox(u"Pessoa Jurídica"_s, PnFiltro);
    PessoaJuridica->setObjectName(u"PessoaJuridica"_s);
    grid->addWidget(PessoaFisica, row, 0, 1, 2);
    grid->addWidget(PessoaJuridica, row, 2, 1, 2);
    const auto buttons = shell::panelButtons(PnFiltro, {{u"BtFiltrar"_s, u"&Filtro"_s, u"Executar"_s, [this] { FiltrarClick(); }},
                                                        {u"BtFiltroSaida"_s, u"Esc"_s, u"Saída"_s,
                                                         [this] {
                                                             // This undoes what FiltroClick switched off.
                                                             // FiltrarClick, CancelarFiltroClick and Esc in
                                                             // eventFilter all leave by clicking this button, so
                                                             // a new way out should do the same or the three
                                                             // buttons stay disabled.
                                                             PnFiltro->hide();
                                                             Filtro->setEnabled(true);
                                                             FiltroAtivo->setEnabled(true);
                                                             Salvar->setEnabled(true);
                                                             DbgCliente->setFocus();
                                                         }},
                                                        {u"BtFiltroCancelar"_s, u"Cancelar"_s, u"Cancelar Filtro"_s,
                                                         [this] { CancelarFiltroClick(); }}});
    using namespace ui::layout;
    grid->addLayout(Row{Stretch{}, buttons[0], buttons[1], buttons[2]}.create(), row + 1, 0, 1, 4);
}

// The four edits are alternatives. Enter moves from one to the next in eventFilter, and in the
// last, BcCnpj, it starts the search.
void TGerCliente::buildSearchPanel()
{
    PnPesquisar = shell::popupPanel(this, u"PnPesquisar"_s);
    auto* grid = new QGridLayout(PnPesquisar);
    grid->addWidget(ui::label(PnPesquisar, u"TituloPesquisar"_s, u"Pesquisar Cliente"_s), 0, 0, 1, 2);
    const int row = shell::addCaptionedEdits(grid, 1, 1,
                                             {{u"EdCliente"_s, u"Nome Fantasia"_s, {}, 220}, {u"EdRazaoSocial"_s, u"Razão Social"_s, {}, 220},
                                              {u"BcCpf"_s, u"CPF"_s, {}, 220}, {u"BcCnpj"_s, u"CNPJ"_s, {}, 220}},
                                             this, searchEdits);
    for (QLineEdit* e : std::as_const(searchEdits)) {
        // Typing into one field clears the others; the names go in capitals.
        connect(e, &QLineEdit::textEdited, this, [this, e, name = e->objectName()](const QString& text) {
            // clear and setText do not raise textEdited, so emptying the other fields does not set
            // off their own handlers and wipe the one being typed in.
            for (QLineEdit* other : std::as_const(searchEdits))
                if (other != e)
                    other->clear();
            // The prefix of the object name tells the kinds apart: Ed marks the two names, which
            // go in capitals, and Bc the two tax numbers, which are left as typed.
            if (name.startsWith(u"Ed"_s) && text != text.toUpper())
                e->setText(text.toUpper());
        });
    }
    const auto buttons = shell::panelButtons(PnPesquisar, {{u"BtPesquisar"_s, u"Enter"_s, u"Executar"_s, [this] { PesquisarClick(); }},
                                                           {u"BtPesquisarSaida"_s, u"Esc"_s, u"Saída"_s, [this] {
                                                                PnPesquisar->hide();
                                                                DbgCliente->setFocus();
                                                            }}});
    using namespace ui::layout;
    grid->addLayout(Row{Stretch{}, buttons[0], buttons[1]}.create(), row, 0, 1, 2);
}

// The fields are not emptied here, so the text of the last search is still there when the panel
// opens again.
void TGerCliente::BuscaClick()
{
    shell::showCentred(this, PnPesquisar, searchEdits.value(u"EdCliente"_s));
}

void TGerCliente::PesquisarClick()
{
    // A search moves the current record, so a pending edit is saved first; if that fails, the
    // panel stays open and nothing is searched.
    if (!savePending())
        return;
    auto text = [this](const char* name) { return shell::TrimText(searchEdits.value(QString::fromLatin1(name))->text()); };
    auto byName = [this](const QString& field, const QString& name) { return Cliente.locate(field, {name}, true, true); };
    // A tax number is looked up in the whole register, then in the list.
    auto byNumber = [&](const QString& column, const QString& number) {
        // The query turns the number into a FANTASIA, taking one row at most, and byName then
        // looks for that name in the loaded list. Both steps must succeed, so a customer who is in
        // the table but not in the list counts as not found.
        db::Query found(&hub_.ZivaraRede);
        return hub_.sql().OpenQueryRetrying(found, hub_.ZivaraRede,
                                            u"select fantasia from cliente where "_s + column + u"="_s + db::quote(number) + u" limit 0,1"_s, false)
            && !found.isEmpty() && byName(u"FANTASIA"_s, found.field(0).asString());
    };
    // Three outcomes are kept apart: no value when all the fields are blank, which closes the
    // panel without a message, false when a search found nothing, and true when it found a
    // customer.
    std::optional<bool> found;
    if (!text("EdCliente").isEmpty())
        found = byName(u"FANTASIA"_s, text("EdCliente"));
    // The tests are not exclusive: if several fields held text, the last search made would decide
    // the result. Typing in one field clears the others, so normally one is filled.
    if (!text("EdRazaoSocial").isEmpty())
        found = byName(u"NOME"_s, text("EdRazaoSocial"));
    if (!text("BcCpf").isEmpty())
        found = byNumber(u"cpf"_s, text("BcCpf"));
    if (!text("BcCnpj").isEmpty())
        found = byNumber(u"cgc"_s, text("BcCnpj"));
    if (found && !*found)
        shell::tellUser(u", não foi localizado nada parecido com o que vc solicitou na Busca !!!"_s, ui::clRed);
    PnPesquisar->hide();
    // Records count from 1 and rows from 0, so record 5 selects row 4. qMax keeps a record number
    // of 0 from giving row -1.
    DbgCliente->setCurrentIndex(model->index(qMax(0, Cliente.recNo() - 1), 0));
    DbgCliente->setFocus();
}

// While the panel is open the customer cannot be saved by Salvar and the panel cannot be opened a
// second time; the handler of BtFiltroSaida gives the three buttons back.
void TGerCliente::FiltroClick()
{
    shell::showCentred(this, PnFiltro, nullptr);
    findChild<QPushButton*>(u"BtFiltrar"_s)->setEnabled(true);
    Salvar->setEnabled(false);
    Filtro->setEnabled(false);
    FiltroAtivo->setEnabled(false);
    filterEdits.value(u"FtFantasia"_s)->setFocus();
}

void TGerCliente::FiltrarClick()
{
    // Both kinds ticked means no restriction by kind, the same as none, so both are cleared and
    // buildFilter receives two false flags.
    if (PessoaFisica->isChecked() && PessoaJuridica->isChecked()) {
        PessoaFisica->setChecked(false);
        PessoaJuridica->setChecked(false);
    }
    FilterFields in;
    // Each pair of the table names an edit and the member it fills, so a new plain text field
    // needs an entry in kFilter and one in kFilterValues, and no code here.
    for (const auto& [name, value] : kFilterValues)
        in.*value = shell::TrimText(filterEdits.value(QString::fromLatin1(name))->text()).toUpper();
    // These are the labels of the Complemento page, which buildPages may have renamed from the
    // settings, so the filter gets the captions the user sees.
    in.extra1Label = findChild<QLabel*>(u"LbEXTRA1"_s)->text();
    in.extra2Label = findChild<QLabel*>(u"LbEXTRA2"_s)->text();
    // The four ends of the ranges are passed as the edits hold them, without trimming or capitals.
    in.birthdayFrom = filterEdits.value(u"FtAniversarioInicio"_s)->text();
    in.birthdayTo = filterEdits.value(u"FtAniversarioFim"_s)->text();
    in.sinceFrom = filterEdits.value(u"FtDesdeInicio"_s)->text();
    in.sinceTo = filterEdits.value(u"FtDesdeFim"_s)->text();
    in.pessoaFisica = PessoaFisica->isChecked();
    in.pessoaJuridica = PessoaJuridica->isChecked();
    filter = buildFilter(in);
    // The condition decides which of the two buttons shows: Filtro when it is empty, FiltroAtivo
    // otherwise. The filter is stored before the list is loaded again.
    const bool active = !filter.condition.isEmpty();
    Filtro->setVisible(!active);
    FiltroAtivo->setVisible(active);
    loadList(sortField());
    findChild<QPushButton*>(u"BtFiltroSaida"_s)->click();
}

// The filter and its button go back to the unfiltered state, but the edits are not cleared here,
// so the values can be used again.
void TGerCliente::CancelarFiltroClick()
{
    filter = {};
    Filtro->setVisible(true);
    FiltroAtivo->setVisible(false);
    loadList(sortField(), false);
    findChild<QPushButton*>(u"BtFiltroSaida"_s)->click();
}

} // namespace parties::internal
