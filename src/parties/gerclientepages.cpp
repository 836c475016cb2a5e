// The pages of the customer register under its list: the fields of a row
// by page, the commercial contacts, the restaurant's short record and the
// employees of a customer firm.
#include "parties/gercliente.h"
#include "shell/components/registerscreen.h"
#include "shell/components/fieldpage.h"
#include "shell/components/registergrid.h"
#include "platform/db/sqltext.h"
#include "platform/ui/controltext.h"
#include "platform/ui/form.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/text.h"
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace parties::internal {

using namespace Qt::StringLiterals;

namespace {

// Each name does three jobs: it is the column, in small letters the key in edits, and after "Lb"
// the name of the label. Enter in the last field, pai, leads to the Endereco page by a test on
// that name in eventFilter.
const shell::PageFields kComplemento = {
    {u"TIPOCLI"_s, u"Qualificação"_s},          {u"VENDEDOR"_s, u"Vendedor"_s},
    {u"FONERESIDENCIAL"_s, u"Fone Resid / Celular"_s}, {u"FONECOMERCIAL"_s, u"Telefone Comercial"_s},
    {u"FAX"_s, u"Fax"_s},                       {u"NASCIMENTO"_s, u"Nascimento"_s},
    {u"CPF"_s, u"C.P.F."_s},                    {u"IDENTIDADE"_s, u"Identidade"_s},
    {u"CGC"_s, u"C.N.P.J."_s},                  {u"INSCRICAOESTADUAL"_s, u"Inscrição Estadual"_s},
    {u"INSCRICAOMUNICIPAL"_s, u"Inscrição Municipal"_s}, {u"HISTORICO"_s, u"Obs.:"_s},
    {u"EXTRA1"_s, u"Extra1"_s},                 {u"EXTRA2"_s, u"Extra2"_s},
    {u"ciente"_s, u"Mídia Indicação"_s},        {u"mae"_s, u"Nome da Mãe"_s},
    {u"codigo"_s, u"Código"_s},                 {u"ZONA"_s, u"Zona"_s},
    {u"pai"_s, u"Nome do Pai"_s},
};
// FONECOBRANCA closes this page: Enter in it goes on to MULTA on the Condicoes page.
const shell::PageFields kEndereco = {
    {u"CEP"_s, u"Cep"_s},                  {u"ENDERECO"_s, u"Endereço + Número"_s}, {u"numero"_s, u"Número"_s},
    {u"logradouro"_s, u"Logradouro"_s},    {u"BAIRRO"_s, u"Bairro"_s},              {u"CIDADE"_s, u"Cidade"_s},
    {u"UF"_s, u"UF"_s},                    {u"ESTADO"_s, u"Estado"_s},              {u"REFERENCIA"_s, u"Referência"_s},
    {u"EMAIL"_s, u"E-Mail"_s},             {u"ENDERECOCOB"_s, u"Endereço de Cobrança"_s}, {u"BAIRROCOB"_s, u"Bairro Cobrança"_s},
    {u"CIDADECOB"_s, u"Cidade Cobrança"_s}, {u"UFCOB"_s, u"UF Cob"_s},              {u"CEPCOB"_s, u"Cep Cobrança"_s},
    {u"COMPLEMENTOCOBRANCA"_s, u"Endereço de Cobrança Complemento"_s},          {u"matriz"_s, u"Empresa Matriz"_s},
    {u"PAIS"_s, u"País"_s},                {u"FONECOBRANCA"_s, u"Telefone Cobrança"_s},
};
// FORMAPAGAMENTO closes this page, and from it Enter goes straight to PgAnalise, past the contacts
// and the clinic.
const shell::PageFields kCondicoes = {
    {u"MULTA"_s, u"Multa por Atrazo"_s},     {u"JUROS"_s, u"Juros Dia"_s},         {u"LIMITECREDITO"_s, u"Limite de Crédito R$"_s},
    {u"VENCIMENTO"_s, u"Dia Vencimento"_s},  {u"CLIENTEDESDE"_s, u"Cliente desde"_s}, {u"diasbloqueio"_s, u"Qtde Dias Bloq"_s},
    {u"diasjuros"_s, u"Dias Juros"_s},       {u"preco"_s, u"Preço Praticado"_s},   {u"civil"_s, u"Estado Civil"_s},
    {u"INDICACAO"_s, u"Indicação"_s},        {u"agencia"_s, u"Agência"_s},         {u"conta"_s, u"Conta"_s},
    {u"FORMAPAGAMENTO"_s, u"Forma de Pagamento Usual"_s},
};
// The page is built in every installation and shown only in the dental module, so its edits exist
// even where nobody sees them.
const shell::PageFields kClinica = {
    {u"DENTISTA"_s, u"Dentista / Médico"_s}, {u"PLANOSAUDE"_s, u"Plano de Saúde"_s}, {u"CARTEIRAPLANO"_s, u"Número Carteira"_s},
    {u"CARTEIRAVALIDADE"_s, u"Validade Carteira"_s}, {u"SEXO"_s, u"Sexo"_s},
};
// CEPCOMERCIAL ends the walk by Enter: it saves the customer and returns to the list.
const shell::PageFields kAnalise = {
    {u"SALARIOBRUTO"_s, u"Salário Bruto"_s},       {u"SALARIOLIQUIDO"_s, u"Salário Líquido"_s},
    {u"EMPRESATRABALHO"_s, u"Empresa que Trabalha"_s}, {u"PROFISSAO"_s, u"Profissão"_s},
    {u"DATAADMISSAO"_s, u"Data Admissão"_s},       {u"ENDERECOCOMERCIAL"_s, u"Endereço Comercial"_s},
    {u"BAIRROCOMERCIAL"_s, u"Bairro Comercial"_s}, {u"CIDADECOMERCIAL"_s, u"Cidade Comercial"_s},
    {u"COMPLEMENTOCOMERCIAL"_s, u"Complemento Comercial"_s}, {u"CEPCOMERCIAL"_s, u"Cep Comercial"_s},
};

} // namespace

// The pages come first and the captions last, because the changes by module and country find their
// labels by name and several of them use the result untested. The grid's model must exist already,
// since one module changes its columns.
void TGerCliente::buildPages()
{
    Paginas = new QTabWidget(this);
    Paginas->setObjectName(u"Paginas"_s);
    // Builds one page from its field table, enters its edits in the shared map and makes the
    // captions that have a lookup table clickable.
    auto page = [this](const char* name, const QString& caption, const shell::PageFields& fields) {
        QWidget* w = shell::addFieldPage(Paginas, QString::fromLatin1(name), caption, fields, 3, this, edits,
                                         [this](const QString& field, QLineEdit* e) {
                                             // Nothing is stored while the register is itself
                                             // filling the edits, without a current customer, or
                                             // when the text equals the stored one. The last test
                                             // keeps a mere pass through a field from putting the
                                             // customer into edit.
                                             if (register_->showing() || !Cliente.isOpen() || !Cliente.currentRow()
                                                 || e->text() == Cliente.textOf(field))
                                                 return;
                                             ui::runGuarded([&] { setFieldText(field, e->text()); });
                                         });
        for (const auto& [field, caption] : fields)
            if (captionOpensTable(field.toLower())) {
                auto* l = w->findChild<QLabel*>(u"Lb"_s + field);
                // Written in small letters, because the lookup table is searched with exact
                // spelling.
                l->setProperty("lookupField", field.toLower());
                l->setCursor(Qt::PointingHandCursor);
                l->installEventFilter(this);
            }
        return w;
    };
    page("Complemento", u"Dados Complementares"_s, kComplemento);
    page("Endereco", u"Endereço"_s, kEndereco);
    QWidget* conditions = page("Condicoes", u"Condições Comerciais"_s, kCondicoes);
    // The price level practised is chosen by its name; the edit behind the
    // list keeps the level's digit.
    CbPreco = new QComboBox(conditions);
    CbPreco->setObjectName(u"CbPreco"_s);
    // The position in the list is the level itself, so this entry must stay first and the order of
    // the names below must not change.
    CbPreco->addItem(u"0 - Todos"_s);
    // The count before each insertion is the number of the new entry: the first name becomes "1 -
    // ...", the fourth "4 - ...".
    for (const shell::cfg::TextSetting name : {shell::cfg::NomePrecoVenda, shell::cfg::NomePrecoPromocao, shell::cfg::NomePrecoRevenda,
                                               shell::cfg::NomePrecoPromocaoRevenda})
        CbPreco->addItem(QString::number(CbPreco->count()) + u" - "_s + shell::cfg::get(hub_.settings, name));
    // activated reports a choice by the user and not a change made by code. Choosing the third
    // entry writes "2" into the edit.
    connect(CbPreco, &QComboBox::activated, this, [e = edits.value(u"preco"_s)](int level) { e->setText(QString::number(level)); });
    shell::standInFor(edits.value(u"preco"_s), CbPreco);
    {
        // The additional salespeople: one name a line, added from the list.
        auto* grid = static_cast<QGridLayout*>(conditions->layout());
        CbVendedorExtra = new QComboBox(conditions);
        CbVendedorExtra->setObjectName(u"CbVendedorExtra"_s);
        CbVendedorExtra->setEditable(true);
        CbVendedorExtra->setInsertPolicy(QComboBox::NoInsert);
        CbVendedorExtra->setMinimumWidth(150);
        // REVENDEDOR does not begin with VENDEDOR, so the pattern misses it and it needs its own
        // test.
        hub_.lists().FillComboFromTable(CbVendedorExtra, hub_.ZivaraRede, u"vendedor"_s, u"nome"_s,
                                        u"tipo like 'VENDEDOR%' or tipo='REVENDEDOR'"_s, {}, false, true);
        // No name is chosen at the start; an Enter on the blank list adds nothing.
        CbVendedorExtra->setCurrentIndex(-1);
        CbVendedorExtra->installEventFilter(this);
        auto* extra = new QPlainTextEdit(conditions);
        extra->setObjectName(u"VendedorAdicional"_s);
        // Tab leaves the memo instead of writing a tab into the text.
        extra->setTabChangesFocus(true);
        extra->setMinimumWidth(150);
        extra->installEventFilter(this);
        // Being in boundControls makes eventFilter store the memo when it loses the focus, and
        // storeFocused store it before a save.
        boundControls.insert(u"vendedoradicional"_s, extra);
        // Room for three lines of text and 12 pixels more: with a line spacing of 16 the height is
        // 60.
        extra->setFixedHeight(3 * extra->fontMetrics().lineSpacing() + 12);
        // Under the fields, so that the page keeps to the screen's width.
        using namespace ui::layout;
        // rowCount gives the first row after the fields already laid out, so this row is added
        // below them.
        grid->addLayout(Row{ui::label(conditions, u"LbVendedorExtra"_s, u"Vendedores Adicionais"_s), CbVendedorExtra, extra}.create(),
                        grid->rowCount(), 0, 1, 6);
    }

    buildContactsPage();
    QWidget* clinic = page("PgDental", u"Clínica"_s, kClinica);
    QWidget* analysis = page("PgAnalise", u"Análise de Crédito"_s, kAnalise);
    const PhotoControls signature =
        pictureControls(analysis, u"ASSINATURA"_s, u"ImAssinatura"_s, u"Assinatura"_s, u"Assinatura"_s, QSize(200, 70));
    ImAssinatura = signature.picture;
    {
        using namespace ui::layout;
        auto* grid = static_cast<QGridLayout*>(analysis->layout());
        // Under the fields, so that the page keeps to the screen's width.
        grid->addLayout(Row{ImAssinatura, Column{signature.paste, signature.take, signature.clear}, Stretch{}}.create(),
                        grid->rowCount(), 0, 1, 6);
    }
    // Hidden until the module is known to be the dental one, further down.
    Paginas->setTabVisible(Paginas->indexOf(clinic), false);
    buildShortRecord();
    buildEmployeesPage();
    // Connected after the tabs have been added, so that building them does not run the handler. It
    // tells the toolbar whether the contacts are in front and loads the employees when their page
    // is opened.
    connect(Paginas, &QTabWidget::currentChanged, this, [this](int index) {
        actOnContacts(Paginas->widget(index)->objectName() == u"PgContato"_s);
        if (Paginas->widget(index) == PgFuncionario)
            ui::runGuarded([this] { loadEmployees(); });
    });

    // The salesperson's label opens the staff register.
    if (QLabel* seller = findChild<QLabel*>(u"LbVENDEDOR"_s)) {
        seller->setToolTip(u"Click aqui para Editar a Tabela de Vendedor"_s);
        // eventFilter knows this label by its object name and acts when the mouse button is
        // released.
        seller->installEventFilter(this);
    }
    // An empty setting leaves the standard caption. The filter reads these labels as well, so a
    // name set here reaches it.
    const QString extra1 = shell::cfg::text(hub_.settings, shell::cfg::ClienteExtra1), extra2 = shell::cfg::text(hub_.settings, shell::cfg::ClienteExtra2);
    if (auto* l = findChild<QLabel*>(u"LbEXTRA1"_s); l && !extra1.isEmpty())
        l->setText(extra1);
    if (auto* l = findChild<QLabel*>(u"LbEXTRA2"_s); l && !extra2.isEmpty())
        l->setText(extra2);
    const QString module = shell::cfg::text(hub_.settings, shell::cfg::NomeModulo);
    // Comes after the configured captions and so replaces them in this module.
    if (module == u"SAUDE"_s) {
        findChild<QLabel*>(u"LbEXTRA1"_s)->setText(u"Coordenacao PCMSO"_s);
        findChild<QLabel*>(u"LbEXTRA2"_s)->setText(u"Elaboracao PCMSO"_s);
    }
    if (module == u"SAUDE"_s || module == u"CINELAR"_s)
        findChild<QLabel*>(u"LbCLIENTEDESDE"_s)->setText(u"Data Contrato"_s);
    // The field names matter beyond the display: F3 in eventFilter compares the column's name with
    // EMPRESA and ATIVIDADE.
    if (module == u"CINELAR"_s)
        model->setColumns({{.field = u"EMPRESA"_s, .title = u"Empresa (F3)"_s, .editable = true},
                           {.field = u"FANTASIA"_s, .title = u"Nome Fantasia"_s, .editable = true},
                           {.field = u"NOME"_s, .title = u"Titular"_s, .editable = true},
                           {.field = u"APELIDO"_s, .title = u"Nome Contato"_s, .editable = true},
                           {.field = u"ATIVIDADE"_s, .title = u"Atividade [ F3 ]"_s, .editable = true}});
    if (module == u"DENTAL ZIVARA"_s) {
        findChild<QLabel*>(u"LbVENDEDOR"_s)->setText(u"Atendente"_s);
        // The index is asked for again, because the restaurant and employees pages have been
        // inserted since the clinic was added.
        Paginas->setTabVisible(Paginas->indexOf(clinic), true);
    }
    if (shell::cfg::text(hub_.settings, shell::cfg::GlobalPais) == u"ANGOLA"_s) {
        findChild<QLabel*>(u"LbCGC"_s)->setText(u"NIF"_s);
        findChild<QLabel*>(u"LbCEP"_s)->setText(u"C.P."_s);
        findChild<QLabel*>(u"LbCEPCOB"_s)->setText(u"C.P.Cobrança"_s);
        findChild<QLabel*>(u"LbLIMITECREDITO"_s)->setText(u"Limite de Crédito Kz"_s);
        // Both fields are only hidden and stay in edits, so code that looks them up still finds
        // them.
        for (const QString& f : {u"INSCRICAOESTADUAL"_s, u"INSCRICAOMUNICIPAL"_s}) {
            edits.value(f.toLower())->hide();
            findChild<QLabel*>(u"Lb"_s + f)->hide();
        }
    }
}

// The restaurant keeps a short record of its customers on a page of its
// own, in front of the others; its controls edit the same columns.
void TGerCliente::buildShortRecord()
{
    // An installation uses the restaurant when its main menu shows it (an
    // option of the whole network) or when the program runs as the
    // restaurant module.
    restaurant_ = shell::cfg::text(hub_.settings, shell::cfg::NomeModulo) == u"RUZAVIR"_s || shell::cfg::isOn(hub_, shell::cfg::networkOption::zivarafiscalvisivelruzavir);
    // The page is built whether or not the restaurant is in use, so its controls exist for code
    // that names them; only the tab is hidden.
    PgRuzavir = new QWidget(Paginas);
    PgRuzavir->setObjectName(u"PgRuzavir"_s);
    auto* grid = new QGridLayout(PgRuzavir);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(2);
    // NoInsert keeps a typed text from becoming an entry of the list.
    auto combo = [this](const char* name, bool editable) {
        auto* c = new QComboBox(PgRuzavir);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(editable);
        c->setInsertPolicy(QComboBox::NoInsert);
        return c;
    };
    TipoClienteRuzavir = combo("TipoClienteRuzavir", true);
    // Without free typing this list has no line edit, and so no entry in shortStores_; it is
    // stored when a choice is made.
    VendedorRuzavir = combo("VendedorRuzavir", false);
    CbFormaUsual = combo("CbFormaUsual", true);
    auto* memo = new QPlainTextEdit(PgRuzavir);
    memo->setObjectName(u"HistoricoRuzavir"_s);
    memo->setTabChangesFocus(true);
    const struct {
        // Column name in small letters, also the key in boundControls.
        const char* field;
        const char* caption;
        QWidget* control;  // null: a line edit
    } fields[] = {
        {"tipocli", "Qualificação", TipoClienteRuzavir},
        {"vendedor", "Vendedor", VendedorRuzavir},
        {"foneresidencial", "Fone Resid / Celular", nullptr},
        {"fonecomercial", "Telefone Comercial", nullptr},
        {"formapagamento", "Forma de Pagamento Usual", CbFormaUsual},
        {"endereco", "Endereço + Número", nullptr},
        {"bairro", "Bairro", nullptr},
        {"referencia", "Referência", nullptr},
        {"enderecocob", "   Endereço de Cobrança :", nullptr},
        {"historico", "Obs.:", memo},
        {"cep", "Cep", nullptr},
        {"email", "E-Mail", nullptr},
        {"clientedesde", "Cliente desde", nullptr},
    };
    // Counts the fields placed so far, the memo left out.
    int row = 0;
    QWidget* previous = nullptr;
    for (const auto& f : fields) {
        const QString field = QString::fromLatin1(f.field);
        QWidget* control = f.control;
        if (!control) {
            // The suffix keeps the object name apart from that of the edit for the same column on
            // the other pages.
            auto* e = ui::edit(PgRuzavir, field + u"Ruzavir"_s);
            // Enter in eventFilter and editingFinished can both ask for the same text to be
            // stored. They share this one function, kept by control, by way of storeShortOnce.
            shortStores_.insert(e, ui::oncePerChange(e, [this, e] { storeShort(e); }));
            connect(e, &QLineEdit::editingFinished, this, [this, e] { storeShortOnce(e); });
            control = e;
        } else if (auto* c = qobject_cast<QComboBox*>(control)) {
            // An editable list reports typed text through its line edit, and the list stands as
            // the key in place of that edit.
            if (c->lineEdit()) {
                shortStores_.insert(c, ui::oncePerChange(c->lineEdit(), [this, c] { storeShort(c); }));
                connect(c->lineEdit(), &QLineEdit::editingFinished, this, [this, c] { storeShortOnce(c); });
            }
            // A choice from the list is stored at once, without waiting for the focus to leave.
            connect(c, &QComboBox::activated, this, [this, c] { storeShortOnce(c); });
        }
        QLabel* l = ui::label(PgRuzavir, u"LbRuzavir"_s + field, QString::fromUtf8(f.caption));
        l->setBuddy(control);
        // Two columns of fields, six rows each, and the memo beside them.
        if (control == memo) {
            // The label stands above the memo, which takes rows 1 to 5 of the fifth column.
            grid->addWidget(l, 0, 4);
            grid->addWidget(memo, 1, 4, 5, 1);
        } else {
            // Field 7, counted from 0, goes to row 1 with its label in column 2 and its control in
            // column 3. The twelve fields fill both halves; a thirteenth would fall into column 4,
            // where the memo is.
            grid->addWidget(l, row % 6, (row / 6) * 2);
            grid->addWidget(control, row % 6, (row / 6) * 2 + 1);
            ++row;
        }
        control->setMinimumWidth(control == memo ? 200 : 150);
        control->installEventFilter(this);
        boundControls.insert(field, control);
        // Tab and Enter follow the fields' order.
        if (previous)
            setTabOrder(previous, control);
        previous = control;
    }
    // The last field of the page: Enter in it saves the customer, as eventFilter compares against
    // this pointer.
    ClienteDesdeRuzavir = qobject_cast<QLineEdit*>(boundControls.value(u"clientedesde"_s));
    // Columns 1 and 3 hold the controls and share the spare width with the memo; the label columns
    // do not stretch.
    for (int c = 1; c < 5; c += 2)
        grid->setColumnStretch(c, 1);
    grid->setColumnStretch(4, 1);
    // The empty row below the fields takes the spare height, so the fields stay together at the
    // top.
    grid->setRowStretch(6, 1);
    // At index 0 it stands in front of Complemento, in line with firstPage; pages added after this
    // must allow for the shift even where the tab is hidden.
    Paginas->insertTab(0, PgRuzavir, u"Ruzavir"_s);
    Paginas->setTabVisible(0, restaurant_);
}

// The employees of a customer firm, read only, for the health module.
void TGerCliente::buildEmployeesPage()
{
    PgFuncionario = new QWidget(Paginas);
    PgFuncionario->setObjectName(u"PgFuncionario"_s);
    vendedorModel = new ui::QueryGridModel(this);
    // None of the columns is marked editable, unlike those of the contacts.
    vendedorModel->bind(VendedorSaude, {{.field = u"NOME"_s, .title = u"Nome"_s},
                                        {.field = u"IDENTIDADE"_s, .title = u"Identidate"_s},
                                        {.field = u"CPF"_s, .title = u"CPF"_s},
                                        {.field = u"FONERESIDENCIAL"_s, .title = u"Fone Residêncial"_s},
                                        {.field = u"FONECOMERCIAL"_s, .title = u"Fone Comercial"_s},
                                        {.field = u"ANIVERSARIO"_s, .title = u"Nascimento"_s},
                                        {.field = u"TIPO"_s, .title = u"Função"_s},
                                        {.field = u"ADMISSAO"_s, .title = u"Admissão"_s},
                                        {.field = u"DEMISSAO"_s, .title = u"Demissão"_s},
                                        {.field = u"DATAPERIODICO"_s, .title = u"Último Períodico"_s},
                                        {.field = u"SITUACAOSAUDE"_s, .title = u"Saúde"_s}});
    DbgVendedor = shell::browseGrid(PgFuncionario, u"DbgVendedor"_s, vendedorModel, {}, nullptr);
    using namespace ui::layout;
    Column{DbgVendedor}.attachTo(PgFuncionario);
    // The health module shows it third, the others not at all.
    const bool health = shell::cfg::text(hub_.settings, shell::cfg::NomeModulo) == u"SAUDE"_s;
    // Index 2 counts the restaurant page at 0 even when that is hidden, which puts this page right
    // behind Complemento. In other modules it goes in front of PgAnalise, found by name.
    Paginas->insertTab(health ? 2 : Paginas->indexOf(findChild<QWidget*>(u"PgAnalise"_s)), PgFuncionario, u"Funcionário"_s);
    Paginas->setTabVisible(Paginas->indexOf(PgFuncionario), health);
}

// Must agree with the order of the tabs: the restaurant page where it is in use, Complemento
// otherwise. Enter at the end of the customer list leads here.
QWidget* TGerCliente::firstPage() const { return restaurant_ ? PgRuzavir : findChild<QWidget*>(u"Complemento"_s); }

// Stores one control of boundControls in the column of its key. It can be called freely, since an
// unchanged text or an unknown control leads to nothing.
void TGerCliente::storeShort(QWidget* control)
{
    // While a row is being shown, its values are being put into the controls and must not be
    // written back as if typed.
    if (register_->showing() || !Cliente.isOpen() || !Cliente.currentRow())
        return;
    const QString field = boundControls.key(control);
    QString text = ui::controlText(control);
    // A memo keeps its lines ended by CR LF; a stored text is the same
    // whichever ends it has.
    if (qobject_cast<QPlainTextEdit*>(control))
        text.replace(u"\n"_s, u"\r\n"_s);
    // Carriage returns are ignored on both sides: a stored "A\r\nB" equals a typed "A\nB", so line
    // ends alone do not put the customer into edit.
    if (field.isEmpty() || QString(text).remove(u'\r') == Cliente.textOf(field).remove(u'\r'))
        return;
    ui::runGuarded([&] { setFieldText(field, text); });
}

// Controls without an entry in shortStores_, such as the memos and the list of salespeople, are
// stored directly; the comparison in storeShort keeps a second call from storing the same text
// again.
void TGerCliente::storeShortOnce(QWidget* control)
{
    if (const auto store = shortStores_.value(control))
        store();
    else
        storeShort(control);
}

// The toolbar's buttons take no focus, so the field being typed in has not
// been left when the customer is saved: its text is stored first.
void TGerCliente::storeFocused()
{
    // With the toolbar on the contacts, the save is not about the customer's fields.
    if (contactsActive)
        return;
    // Save has taken what was typed already (takeTypedText); the focused
    // control is stored as its own rule does.
    QWidget* w = focusWidget();
    // The restaurant page's lists and memo are stored by their own rule;
    // an editable list's line edit stands for its list.
    if (auto* c = w ? qobject_cast<QComboBox*>(w->parentWidget()) : nullptr; c && c->lineEdit() == w)
        w = c;
    // Edits of the other pages have no key in boundControls and are passed over.
    if (w && !boundControls.key(w).isEmpty())
        storeShort(w);
}

// Reached from the tab change and from loadContacts, so the list follows both the page and the
// customer.
void TGerCliente::loadEmployees()
{
    // Spares the query where the module does not show the page.
    if (!Paginas->isTabVisible(Paginas->indexOf(PgFuncionario)))
        return;
    const QString name = Cliente.isOpen() && Cliente.currentRow() ? Cliente.textOf(u"FANTASIA"_s) : QString();
    hub_.sql().OpenQueryRetrying(VendedorSaude, hub_.ZivaraRede,
                                 u"select * from vendedor where Cliente="_s + db::quote(name) + u" order by Nome"_s, false);
    vendedorModel->reload();
    // The number in the tab's caption is renewed with every load, and is 0 for a customer without
    // employees.
    Paginas->setTabText(Paginas->indexOf(PgFuncionario), u"Funcionário = "_s + QString::number(VendedorSaude.recordCount()));
}

} // namespace parties::internal
