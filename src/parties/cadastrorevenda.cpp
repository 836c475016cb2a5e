// The reseller register ("Revendedores"): the staff register's frame over
// table `revenda`, its pages and its opening.
#include "parties/cadastrocliente.h"
#include "parties/cadastroparts.h"
#include "parties/cadastrorevenda.h"
#include "shell/components/registerframe.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/rights.h"
#include "shell/routines/text.h"
#include <QTableView>
#include <QTabWidget>
#include <QLineEdit>

namespace parties::internal {

using namespace Qt::StringLiterals;

namespace {

// Column of `revenda` and caption, pair by pair. The letter case of a column is free here because
// its edit box is later looked up by the lower-case name. buildResellerPanel uses the CPF and cgc
// boxes without testing for null, so those two pairs must stay.
const Fields kResellerCadastro = {
    {u"IDENTIDADE"_s, u"Identidade"_s},          {u"CPF"_s, u"C.P.F."_s},
    {u"cgc"_s, u"CNPJ"_s},                       {u"inscricaoestadual"_s, u"Inscrição Estadual"_s},
    {u"inscricaomunicipal"_s, u"Inscrição Municipal"_s}, {u"atividade"_s, u"Atividade"_s},
    {u"CEP"_s, u"Cep"_s},                        {u"ENDERECO"_s, u"Endereço"_s},
    {u"BAIRRO"_s, u"Bairro"_s},                  {u"CIDADE"_s, u"Cidade"_s},
    {u"ESTADO"_s, u"Estado"_s},                  {u"uf"_s, u"UF"_s},
    {u"FONECOMERCIAL"_s, u"Telefone Comercial"_s}, {u"FONERESIDENCIAL"_s, u"Telefone Residêncial"_s},
    {u"celular"_s, u"Celular"_s},                {u"EMAIL"_s, u"E-Mail"_s},
    {u"homepage"_s, u"Home page"_s},             {u"contacorrente"_s, u"Dados Bancários"_s},
    {u"ADMISSAO"_s, u"Admissão"_s},              {u"DEMISSAO"_s, u"Demissão"_s},
    {u"ANIVERSARIO"_s, u"Nascimento"_s},         {u"HISTORICO"_s, u"Histórico"_s},
    {u"setor"_s, u"   Setor"_s},                 {u"exibiragendavisita"_s, u"Agenda Visita"_s},
};
// The `senha` pair must stay for the same reason: its box is used unchecked when the panel is
// built.
const Fields kResellerSite = {
    {u"feriasinicio"_s, u"Ferias Início"_s}, {u"feriasfim"_s, u"Ferias Fim"_s}, {u"login"_s, u"Login"_s},
    {u"senha"_s, u"Senha"_s},                {u"ordem"_s, u"Ordem Exibir"_s},   {u"graduacao"_s, u"Graduação"_s},
    {u"faturarevenda"_s, u"Fatura Revenda ?"_s},
};

} // namespace

void TCadastroCliente::buildResellerPanel()
{
    // The five widths pair with the five columns by position, from 100 for EMPRESA to 90 for
    // PERCENTUAL, so a column added to one list needs its width in the other.
    addRegisterPanel(resellers_, u"PnRevenda"_s, u"DbgRevenda"_s,
                     {{.field = u"EMPRESA"_s, .title = u"Empresa (F3)"_s, .editable = true},
                      {.field = u"Fantasia"_s, .title = u"Nome Fantasia"_s, .editable = true},
                      {.field = u"RazaoSocial"_s, .title = u"Razão Social"_s, .editable = true},
                      {.field = u"contato"_s, .title = u"Contato"_s, .editable = true},
                      moneyColumn(u"PERCENTUAL"_s, u"Comissão %"_s)},
                     {100, 250, 250, 150, 90}, u"PaginasRevenda"_s);
    PnRevenda = resellers_.panel;
    DbgRevenda = resellers_.grid;
    revendaModel = resellers_.model;
    PaginasRevenda = resellers_.pages;
    addPage(resellers_, "Cadastro", u"Cadastro"_s, kResellerCadastro, 3);
    addPage(resellers_, "SiteAdicional", u"Site - Adicional"_s, kResellerSite, 2);
    // The page is picked by index, so the photo goes with the second page; a page put before it
    // would move the photo.
    FotoRevenda = addPhoto(PaginasRevenda->widget(1), u"Revenda"_s);
    // In a Qt mask a `0` accepts a digit without requiring one, so a half-typed or untouched
    // number still leaves the box. Telling blank from wrong is left to RegisterFieldRules.
    resellerEdits.value(u"cpf"_s)->setInputMask(u"000.000.000-00;_"_s);
    resellerEdits.value(u"cgc"_s)->setInputMask(u"00000000/0000-00;_"_s);
    resellerEdits.value(u"senha"_s)->setEchoMode(QLineEdit::Password);
    resellerEdits.value(u"senha"_s)->setMaxLength(10);
    PnRevenda->hide();
}

void TCadastroCliente::openResellers(const QString& name)
{
    enterMode(Mode::Resellers, hub_.rights().UserHasRight(u"RevendaImprimir"_s), false, u"Nome Fantasia da Revenda"_s);
    // The staff filter's boxes of columns a reseller has.
    for (const char16_t* box : {u"EdFtCliente", u"EdFtFuncao", u"EdFtEmpresa", u"AdmissaoInicio", u"AdmissaoFim"})
        for (const QString& name : {QString::fromUtf16(box), u"Lb"_s + QString::fromUtf16(box)})
            if (QWidget* w = PnFiltroVendedor->findChild<QWidget*>(name))
                w->setVisible(false);
    // Must name the column the query below orders by, so that the sort the screen remembers agrees
    // with the rows loaded.
    sortColumn = u"Fantasia"_s;
    // A null or blank dismissal date means still active. The list holds at most the first 500 such
    // resellers by trade name.
    load(u"select * from revenda where(demissao is null or demissao=' ') order by Fantasia limit 0,500"_s);
    setCaption();
    const QString wanted = shell::TrimText(name);
    // The name goes as typed and in capitals, "Loja Sul" and "LOJA SUL", since a reseller's names
    // are upper-cased when stored; openStaff passes its text unchanged twice.
    if (!wanted.isEmpty())
        openNamed(wanted, wanted.toUpper());
    showRegister();
}

// Only the object name and the title differ from the base screen. The reseller mode is entered in
// openResellers, so a screen just constructed shows no resellers yet.
TZivaraRevenda::TZivaraRevenda(shell::HubContext& hub, QWidget* parent) : TCadastroCliente(hub, parent)
{
    setObjectName(u"ZivaraRevenda"_s);
    setWindowTitle(u"Revendedores"_s);
}

void TZivaraRevenda::EditarRevenda(shell::HubContext& hub, const QString& name, QWidget* parent)
{
    bool created = false;
    TZivaraRevenda* screen = openRegisterScreen<TZivaraRevenda>(hub, parent, &created);
    screen->openResellers(name);
    // The name is trimmed for this test as it is in openResellers, so a name of spaces counts as
    // none in both.
    presentRegisterScreen(screen, created, !shell::TrimText(name).isEmpty());
}

// Stores the postal code in the current reseller and fills the address from the CEP table. It
// neither puts the row in edit nor saves it; both are left to the caller.
void TCadastroCliente::storeResellerCep(const QString& typed)
{
    const QString cep = shell::TrimText(typed);
    // Written before the lookup, so a code the table lacks is still kept, and an emptied one
    // clears the column.
    Revenda.fieldByName(u"CEP"_s).setAsString(cep);
    // An emptied postal code looks nothing up.
    if (!cep.isEmpty()) {
        hub_.panels().ShowStatusPanel(u"Localizando CEP"_s);
        const std::optional<CepAddress> a = customerRules_.findCep(cep);
        hub_.panels().ShowStatusPanel(QString());
        if (!a) {
            shell::tellUser(u", não encontrei o CEP ["_s + cep
                                + u"] na tabela de CEP assim que puder faça o cadastro desse novo CEP !!!"_s, ui::clYellow);
        } else {
            const QString street = Revenda.textOf(u"ENDERECO"_s);
            // The question is asked only when a different street is already there. An empty
            // street, or one equal to the one found, goes straight on; a "no" leaves all four
            // address columns as they were.
            if (street.isEmpty() || street == a->logradouro
                || shell::askYes(u", já existe um endereço cadastrado ["_s + street + u"] deseja substitur por ["_s + a->logradouro + u"] ?"_s)) {
                // The four columns change together so that street, district and city belong to one
                // code. ESTADO is a separate column and is not touched.
                Revenda.fieldByName(u"ENDERECO"_s).setAsString(a->logradouro);
                Revenda.fieldByName(u"BAIRRO"_s).setAsString(a->bairro);
                Revenda.fieldByName(u"uf"_s).setAsString(a->uf);
                Revenda.fieldByName(u"CIDADE"_s).setAsString(a->cidade);
            }
        }
    }
    // Reached on every path, so the grid and the boxes show the row again even when the code was
    // blank or unknown.
    resellers_.model->refreshCurrent();
    showRow();
    if (QLineEdit* e = resellerEdits.value(u"endereco"_s))
        e->setFocus();
}

} // namespace parties::internal
