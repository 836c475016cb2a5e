// The customer register's printouts: the listings of the list, the
// contracts of the current customer and the sheet of mailing labels.
#include "parties/api/mailing.h"
#include "parties/bandpair.h"
#include "parties/listing.h"
#include "parties/detached.h"
#include "parties/gercliente.h"
#include "shell/components/registerscreen.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "printing/api/registerforms.h"
#include "printing/printing_api.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include "shell/cfg.h"

namespace parties::internal {

using namespace Qt::StringLiterals;

namespace {

// A column of a synthetic customer listing, an amount or not.
// A column without a caption is the legal name's.
using AmountColumn = ListingColumn;

// One synthetic listing: choice is the text of its row in CbTipoListagem, title the heading
// printed on the report, and columns the printed columns from left to right.
struct Listing {
    const char* choice;
    const char* title;
    std::vector<AmountColumn> columns;
};

// SigaImprimirClick finds a listing by comparing its choice text with the selected row, so each
// choice here must equal, letter for letter, a text that buildPrintPanel adds. The order of the
// two lists does not matter: "Listagem de Aniversariantes" is second on the panel and last here.
// The list is built on the first call and kept, so the returned reference stays valid.
const std::vector<Listing>& syntheticListings()
{
    static const std::vector<Listing> list = {
        {"Nome + Cidade + Vendedor + Limite de Crédito",
         "Cadastro de Clientes Sintético com Limite de Crédito",
         {{"Nome Fantasia", 210, "Fantasia"},
          {nullptr, 200, "Nome"},
          {"Cidade", 100, "Cidade"},
          {"Vendedor", 100, "Vendedor"},
          {"Limite de Crédito", 90, "LimiteCredito", report::Align::Right, false, true}}},
        {"Listagem Sintética de Clientes",
         "Cadastro de Clientes Sintético",
         {{"Nome Fantasia", 200, "Fantasia"},
          {"Cidade", 88, "Cidade"},
          {"UF", 22, "UF"},
          {"Contato", 86, "Apelido"},
          {"Fone Comercial", 80, "FoneComercial"},
          {"Fone Res", 80, "FoneResidencial"},
          {"Email", 142, "Email"}}},
        {"Listagem Sintética com Tipo de Cliente",
         "Cadastro de Tipo de Clientes Sintético",
         {{"Nome Fantasia", 230, "Fantasia"},
          {"Cidade", 130, "Cidade"},
          {"UF", 22, "UF"},
          {"Contato", 90, "Apelido"},
          {"Fone Comercial", 90, "FoneComercial"},
          {"Fone Res", 90, "FoneResidencial"},
          {"Tipo Cliente", 70, "TipoCli"}}},
        {"Listagem Sintética com Plano Saúde",
         "Cadastro de Clientes Sintético com Plano Saúde",
         {{"Nome Fantasia", 210, "Fantasia"},
          {"Cidade", 98, "Cidade"},
          {"UF", 22, "UF"},
          {"Contato", 86, "Apelido"},
          {"Fone Comercial", 80, "FoneComercial"},
          {"Fone Res", 60, "FoneResidencial"},
          {"Plano Saúde", 142, "PlanoSaude"}}},
        {"Listagem de Aniversariantes",
         "Cadastro de Clientes com Data de Nascimento",
         {{"Nome Fantasia", 210, "Fantasia"},
          {"Cidade", 110, "Cidade"},
          {"UF", 22, "UF"},
          {"CPF", 80, "CPF"},
          {"CGC", 78, "CGC"},
          {"Insc Estadual", 80, "InscricaoEstadual"},
          {"Nascimento", 60, "Nascimento", report::Align::Center},
          {"Telefone", 70, "FoneResidencial"}}},
    };
    return list;
}

// Shared by the panel's first row and the comparison in SigaImprimirClick, so the two cannot drift
// apart.
const QString kAnaliticaDeClientes = u"Listagem Analítica de Clientes"_s;

// The analytic listing's band.
const BandPair kAnalytic[] = {
    {"Fantasia:", "Fantasia", 2, 5, 54, 305},           {"Contato:", "Apelido", 2, 365, 408, 101},
    {"R.Social:", "Nome", 2, 515, 567, 200},            {"Identidade:", "Identidade", 18, 5, 60, 111},
    {"CPF:", "Cpf", 18, 181, 208, 143},                 {"CNPJ:", "Cgc", 18, 365, 395, 117},
    {"Insc.Est:", "InscricaoEstadual", 18, 515, 560, 161}, {"Tipo:", "TipoCli", 18, 627, 652, 81},
    {"Endereço:", "Endereco", 34, 6, 57, 309},          {"Bairro:", "Bairro", 34, 365, 399, 221},
    {"CEP:", "CEP", 34, 627, 656, 79},                  {"Cidade:", "Cidade", 49, 5, 42, 127},
    {"Estado:", "Estado", 49, 181, 214, 147},           {"Fone Com:", "FoneComercial", 49, 365, 436, 101},
    {"Nascimento:", "Nascimento", 49, 587, 652, 60},    {"Email:", "Email", 65, 5, 34, 141},
    {"Fax:", "Fax", 65, 181, 212, 131},                 {"Fone Res:", "FoneResidencial", 65, 365, 440, 138},
    {"Cli Desde:", "ClienteDesde", 65, 585, 656, 100},  {"Histórico:", "Historico", 81, 5, 52, 311},
    {"Vendedor:", "Vendedor", 81, 365, 413, 167},       {"Limite:", "LimiteCredito", 81, 585, 664, 55},
};

} // namespace

// ------------------------------------------------------------------ building

void TGerCliente::showPanel(QFrame* panel, QWidget* focus)
{
    // The size has to be settled first, because the centring below uses the panel's width and
    // height. The vertical position is held at 0 or more: a panel 500 high on a screen 400 high
    // would start at -50 and lose its top rows, and starts at 0 instead.
    panel->adjustSize();
    panel->move((width() - panel->width()) / 2, qMax(0, (height() - panel->height()) / 2));
    panel->show();
    panel->raise();
    focus->setFocus();
}

// Builds the panel once and leaves it hidden; PreviewClick shows it and SaidaImprimirClick hides
// it again. The rows are six fixed listings followed by three contracts, and their texts are what
// SigaImprimirClick later decides on.
void TGerCliente::buildPrintPanel()
{
    PnImprimir = ui::panel(this, u"PnImprimir"_s);
    PnImprimir->setFrameShape(QFrame::Box);
    PnImprimir->setAutoFillBackground(true);
    CbTipoListagem = new QListWidget(PnImprimir);
    CbTipoListagem->setObjectName(u"CbTipoListagem"_s);
    CbTipoListagem->addItems({kAnaliticaDeClientes, u"Listagem de Aniversariantes"_s, u"Listagem Sintética com Tipo de Cliente"_s,
                              u"Listagem Sintética com Plano Saúde"_s, u"Listagem Sintética de Clientes"_s,
                              u"Nome + Cidade + Vendedor + Limite de Crédito"_s});
    db::Query config(&hub_.ZivaraRede);
    const bool configured = hub_.sql().OpenQueryRetrying(config, hub_.ZivaraRede, u"select * from configgr limit 0,1"_s, false)
                            && !config.isEmpty();
    // Without a configuration row the contracts are still listed, with nothing after the dash. The
    // "Contrato 1" part must stay in the text, since SigaImprimirClick recognises a contract by it
    // and takes the number from it.
    for (int n = 1; n <= 3; ++n)
        CbTipoListagem->addItem(u"Contrato %1 - "_s.arg(n) + (configured ? config.textOf(u"Contrato%1nome"_s.arg(n)) : QString()));
    CbTipoListagem->setCurrentRow(0);
    CbTipoListagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Sized so that the rows show without scrolling, which is why it comes after the last addItem.
    // The height is row height times count plus the frame: nine rows of 18 pixels with a frame of
    // 1 give 162 + 2 + 4 = 168. The width follows one fixed text, so a longer contract name does
    // not widen the list.
    CbTipoListagem->setMinimumSize(CbTipoListagem->fontMetrics().horizontalAdvance(u"Nome + Cidade + Vendedor + Limite de Crédito"_s) + 40,
                                   CbTipoListagem->sizeHintForRow(0) * CbTipoListagem->count() + 2 * CbTipoListagem->frameWidth() + 4);
    CbTipoListagem->installEventFilter(this);
    SigaImprimir = ui::button(PnImprimir, u"SigaImprimir"_s, u"&Siga"_s);
    // Stays disabled while the panel is closed: PreviewClick enables it and SaidaImprimirClick
    // disables it again.
    SigaImprimir->setEnabled(false);
    QPushButton* esc = ui::button(PnImprimir, u"SaidaImprimir"_s, u"Esc"_s);
    using namespace ui::layout;
    Column{ui::label(PnImprimir, u"LbImprimir"_s, u"Imprimir Clientes"_s), CbTipoListagem, Row{Stretch{}, SigaImprimir, esc}}.attachTo(
        PnImprimir);
    connect(SigaImprimir, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SigaImprimirClick(); }); });
    connect(esc, &QPushButton::clicked, this, [this] { SaidaImprimirClick(); });
    connect(CbTipoListagem, &QListWidget::itemDoubleClicked, this, [this] { ui::runGuarded([this] { SigaImprimirClick(); }); });
    PnImprimir->hide();
}

// Builds the label panel, hidden until MalaDiretaClick shows it. There are two ways to print: a
// label for each customer in the list, or a given number of copies of one sender's label.
// QtdeEtiqueta counts for the second way only.
void TGerCliente::buildMailingPanel()
{
    PnMalaDireta = ui::panel(this, u"PnMalaDireta"_s);
    PnMalaDireta->setFrameShape(QFrame::Box);
    PnMalaDireta->setAutoFillBackground(true);
    // The two radio buttons exclude each other because they share PnMalaDireta as parent; moving
    // one into another container would allow both to be checked.
    ParaDestinatario = new QRadioButton(u"Para Destinatário"_s, PnMalaDireta);
    ParaDestinatario->setObjectName(u"ParaDestinatario"_s);
    ParaDestinatario->setChecked(true);
    ParaRemetente = new QRadioButton(u"Para Remetente Qtde -->"_s, PnMalaDireta);
    ParaRemetente->setObjectName(u"ParaRemetente"_s);
    QtdeEtiqueta = ui::edit(PnMalaDireta, u"QtdeEtiqueta"_s, 60);
    QtdeEtiqueta->installEventFilter(this);
    EnderecoCobranca = new QCheckBox(u"Usar Endereço de Cobrança"_s, PnMalaDireta);
    EnderecoCobranca->setObjectName(u"EnderecoCobranca"_s);
    ColocarContato = new QCheckBox(u"Colocar Contato"_s, PnMalaDireta);
    ColocarContato->setObjectName(u"ColocarContato"_s);
    Gauge = new QProgressBar(PnMalaDireta);
    Gauge->setObjectName(u"Gauge"_s);
    QPushButton* siga = ui::button(PnMalaDireta, u"SigaMalaDireta"_s, u"Siga"_s);
    QPushButton* esc = ui::button(PnMalaDireta, u"SaidaMalaDireta"_s, u"Esc"_s);
    QPushButton* configurar = ui::button(PnMalaDireta, u"Configurar"_s, u"Configurar"_s);
    using namespace ui::layout;
    Column{ui::label(PnMalaDireta, u"LbMalaDireta"_s, u"Gerar Mala Direta"_s), ParaDestinatario, Row{ParaRemetente, QtdeEtiqueta},
           EnderecoCobranca, ColocarContato, Gauge, Row{Stretch{}, siga, esc, configurar}}
        .attachTo(PnMalaDireta);
    // The sender's labels need a quantity, so choosing them leads straight to its field.
    connect(ParaRemetente, &QRadioButton::clicked, this, [this] { QtdeEtiqueta->setFocus(); });
    connect(siga, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SigaMalaDiretaClick(); }); });
    connect(esc, &QPushButton::clicked, this, [this] {
        PnMalaDireta->hide();
        DbgCliente->setFocus();
    });
    connect(configurar, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { ConfigurarEtiquetaClick(); }); });
    PnMalaDireta->hide();
}

// ------------------------------------------------------------------ printouts

void TGerCliente::PreviewClick()
{
    // The printouts read the Cliente dataset, so a pending edit is saved first; if that does not
    // succeed, the panel stays closed.
    if (!savePending())
        return;
    SigaImprimir->setEnabled(true);
    // Saving is blocked while the panel is open; SaidaImprimirClick undoes this, so a way of
    // closing the panel that bypasses it would leave Salvar disabled.
    Salvar->setEnabled(false);
    showPanel(PnImprimir, CbTipoListagem);
}

void TGerCliente::SaidaImprimirClick()
{
    SigaImprimir->setEnabled(false);
    PnImprimir->hide();
    Salvar->setEnabled(true);
    DbgCliente->setFocus();
}

// Decides by the text of the selected row, in three steps: a synthetic listing, the analytic
// listing, then a contract. Each branch builds its report, keeps it in lastReport, sets the widget
// that gets the focus back and opens the preview. The listings cover the rows of Cliente as
// filtered at the moment, a contract its current row.
void TGerCliente::SigaImprimirClick()
{
    const QListWidgetItem* item = CbTipoListagem->currentItem();
    if (!item || !Cliente.isOpen())
        return;
    const QString choice = item->text();
    const QString description = filter.condition.isEmpty() ? u"Todo o Arquivo"_s : filter.description;
    const QString third = description + u", Total de Clientes "_s + QString::number(Cliente.recordCount());
    const QImage logo = companyLogo(hub_);
    // The synthetic listings leave the panel open, so the focus goes back to the list for a
    // further choice; the other branches set DbgCliente instead.
    printing::ControleRetornoFoco = CbTipoListagem;
    for (const Listing& listing : syntheticListings()) {
        if (choice != QString::fromUtf8(listing.choice))
            continue;
        auto form = std::make_shared<printing::TGenerico01>(hub_);
        setListingTitles(hub_, *form, QString::fromUtf8(listing.title), third);
        setListingColumns(*form, listing.columns);
        // The caption of the legal name depends on the module, so the static table leaves it null
        // and it is filled in here. This has to follow setListingColumns, and Lb[i] goes with
        // column i: in the first listing it is Lb[1], the "Nome" column.
        const QString legalName = shell::cfg::text(hub_.settings, shell::cfg::NomeModulo) == u"CINELAR"_s ? u"Titular"_s : u"Razão Social"_s;
        for (size_t i = 0; i < listing.columns.size(); ++i)
            if (!listing.columns[i].caption)
                form->Lb[i].caption = legalName;
        const std::shared_ptr<report::BandedReport> report = listRows(*form, Cliente);
        lastReport = report;
        printing::PreVisualizaNovo(this, report, u"V"_s, u"S"_s, u"N"_s);
        return;
    }
    if (choice == kAnaliticaDeClientes) {
        printing::TImpGenerico03 form(hub_);
        form.TituloPrincipal = u"Cadastro de Clientes Analítico"_s;
        form.TituloSecundario = shell::cfg::text(hub_.settings, shell::cfg::NomeEmpresa);
        form.TituloTerciario = third;
        form.Imagem = logo;
        // Caption and field of a pair share the index i and the same top, which keeps them on one
        // line of the band.
        for (size_t i = 0; i < std::size(kAnalytic); ++i) {
            const BandPair& p = kAnalytic[i];
            form.Lb[i] = {QString::fromUtf8(p.caption), p.top, p.captionLeft};
            form.Db[i] = {QString::fromLatin1(p.field), p.top, p.left, p.width};
        }
        // Index 21 is the "LimiteCredito" pair, the last of kAnalytic. A pair inserted before it
        // moves it on, and this number has to follow.
        form.Db[21].format = report::Format::Number;
        std::shared_ptr<report::BandedReport> report;
        {
            const Detached detached(Cliente);
            report = form.PrImpGenerico(Cliente);
        }
        lastReport = report;
        SaidaImprimirClick();
        printing::ControleRetornoFoco = DbgCliente;
        printing::PreVisualizaNovo(this, report, u"V"_s, {}, u"N"_s);
        goToRow(0);
        return;
    }
    for (int n = 1; n <= 3; ++n) {
        if (!choice.contains(u"Contrato %1"_s.arg(n)))
            continue;
        // A contract is made out for the current customer, so an empty list has nothing to print.
        if (Cliente.isEmpty())
            return;
        auto form = std::make_shared<printing::TContratoGeral>();
        form->setCustomer(Cliente);
        db::Query config(&hub_.ZivaraRede);
        if (hub_.sql().OpenQueryRetrying(config, hub_.ZivaraRede, u"select * from configgr limit 0,1"_s, false) && !config.isEmpty()) {
            // A negative index means that the table has no such column; the contract is then
            // printed without setting a picture.
            const int picture = config.fieldIndex(u"logocontrato%1"_s.arg(n));
            if (picture >= 0)
                form->picture = config.field(picture).asBytes();
            form->body = config.textOf(u"modelocontrato%1"_s.arg(n));
            // The first contract alone has its header type configured: "2" gives 2, and another
            // value or an empty one gives 1.
            if (n == 1)
                form->header = config.textOf(u"contrato1tipocabecalho"_s) == u"2"_s ? 2 : 1;
        }
        // The other two are fixed, whether or not the configuration could be read: contract 2 has
        // header 1 and contract 3 has header 3.
        if (n != 1)
            form->header = n == 2 ? 1 : 3;
        lastReport = form;
        printing::ControleRetornoFoco = DbgCliente;
        printing::PreVisualizaNovo(this, form, u"V"_s, u"S"_s, u"N"_s);
        return;
    }
}

// ------------------------------------------------------------------ labels

void TGerCliente::MalaDiretaClick()
{
    // The labels are made from the saved rows, so a pending edit goes in first, and a failed save
    // keeps the panel closed.
    if (!savePending())
        return;
    Gauge->setValue(0);
    // The focus goes to what the last choice needs: the quantity when the sender was chosen,
    // otherwise the radio button. The cast gives both arms of the conditional a common type.
    showPanel(PnMalaDireta, ParaDestinatario->isChecked() ? static_cast<QWidget*>(ParaDestinatario) : QtdeEtiqueta);
}

// Makes the label texts, arranges them in rows as wide as the sheet, writes these with
// writeLabelTable and then loads the report from the table etiqueta in hub_.Tmp. The write has to
// come before the load, or the report would show the labels of an earlier run. Both refusals in
// the sender's branch return before anything is written and leave the panel open for a correction.
void TGerCliente::SigaMalaDiretaClick()
{
    if (!Cliente.isOpen())
        return;
    const QString nick = shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario);
    const int quantity = int(shell::ParseIntegerText(QtdeEtiqueta->text()));
    // One layout serves both the arranging of the rows and the report, so the number of columns
    // written is the number the report expects.
    const printing::LabelLayout layout = printing::LabelLayout::fromWorkstation(hub_);
    const bool billing = EnderecoCobranca->isChecked();
    const bool attention = ColocarContato->isChecked();
    std::vector<LabelRow> rows;
    if (ParaRemetente->isChecked()) {
        if (quantity <= 0) {
            ui::ShowMessageBox(nick + u", é necessário informar a quantidade de etiquetas a emitir !!!"_s, u" Informação Incompleta !!!"_s,
                               u"OK"_s, 0, ui::clRed);
            QtdeEtiqueta->setFocus();
            return;
        }
        // The sender's address is taken from the current row of Cliente, so the filter must leave
        // exactly one: with none there is no address, and with two it would be unclear which is
        // meant.
        if (Cliente.recordCount() != 1) {
            ui::ShowMessageBox(nick + u", Para emitir etiqueta de remetente é necessário "_s
                                   + u"que apenas um registro esteja filtrado no Arquivo que deve ser o seu endereço, portanto "_s
                                   + u"crie um Cliente com o seu nome e endereço e depois filtro apenas ele e mande gerar a etiqueta outra vez."_s,
                               u" Definição Incompleta !!!"_s, u"OK"_s, 0, ui::clRed);
            QtdeEtiqueta->setFocus();
            return;
        }
        Gauge->setMaximum(quantity);
        rows = remitterRows(mailingLabel(Cliente, billing, attention), quantity, layout.columnCount());
        Gauge->setValue(quantity);
    } else {
        QStringList labels;
        {
            // Lives for the length of the walk, which moves the register's own dataset through its
            // rows; goToRow(0) below brings the screen back from the end.
            const Detached detached(Cliente);
            // A maximum of 0 would turn the bar into Qt's endless busy display, so an empty list
            // counts as 1.
            Gauge->setMaximum(qMax(1, Cliente.recordCount()));
            for (Cliente.first(); !Cliente.eof(); Cliente.next()) {
                labels << mailingLabel(Cliente, billing, attention);
                Gauge->setValue(Cliente.recNo());
            }
        }
        rows = labelRows(labels, layout.columnCount());
    }
    writeLabelTable(hub_, rows);
    auto report = std::make_shared<printing::TMalaDireta>();
    db::Query etiqueta(&hub_.Tmp);
    if (hub_.sql().OpenQueryRetrying(etiqueta, hub_.Tmp, u"select * from etiqueta"_s, true))
        report->load(etiqueta);
    report->setLayout(layout);
    lastReport = report;
    PnMalaDireta->hide();
    printing::ControleRetornoFoco = DbgCliente;
    printing::PreVisualizaNovo(this, report, u"V"_s, {}, u"N"_s);
    goToRow(0);
    DbgCliente->setFocus();
}

// Opens the label set-up of the product area when that screen is published, and otherwise edits
// the same kind of settings in a plain dialog of its own. The dialog reads one row of configgrl,
// shows a field per column and writes the values back on OK; Cancel changes nothing.
void TGerCliente::ConfigurarEtiquetaClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool published = shell::Screens::openIfPublished(hub_, stock::screens::ConfigurarEtiqueta, {}, this);
    QApplication::restoreOverrideCursor();
    if (published)
        return;
    // Until the product register brings its label set-up: the workstation's
    // label geometry, field by field.
    static const std::pair<const char*, const char*> kFields[] = {
        {"EtqColuna", "Etiquetas por Linha (1 a 6)"}, {"EtqAltura", "Altura da Etiqueta"},
        {"EtqComprimento", "Largura da Etiqueta"},    {"EtqDistLat", "Distância entre Colunas"},
        {"EtqDistAlt", "Distância entre Linhas"},     {"EtqTopo", "Margem Superior"},
        {"EtqMargem", "Margem Esquerda"},             {"EtqAlturaPapel", "Altura do Papel (0: a da impressora)"},
        {"EtqLarguraPapel", "Largura do Papel (0: a da impressora)"},
    };
    db::Query row(&hub_.ZivaraLocal);
    // The select is put together in the order of kFields, so the index i means the same setting in
    // columns, row.field(i), edits and kFields. The loops below rely on that.
    QStringList columns;
    for (const auto& [field, caption] : kFields)
        columns << QString::fromLatin1(field);
    if (!hub_.sql().OpenQueryRetrying(row, hub_.ZivaraLocal, u"select "_s + columns.join(u","_s) + u" from configgrl limit 0,1"_s, true)
        || row.isEmpty())
        return;
    QDialog dialog(this);
    dialog.setObjectName(u"ConfigurarEtiqueta"_s);
    // In the unit of the title a label 30 mm high is entered as 120. The first field is a count
    // and not a length.
    dialog.setWindowTitle(u"Configurar Etiqueta (unidades de 0,25 mm)"_s);
    auto* form = new QFormLayout(&dialog);
    std::vector<QLineEdit*> edits;
    for (int i = 0; i < int(columns.size()); ++i) {
        auto* e = ui::edit(&dialog, columns[i], 80);
        e->setText(row.field(i).asString());
        form->addRow(QString::fromUtf8(kFields[i].second), e);
        edits.push_back(e);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QStringList sets;
    for (int i = 0; i < int(columns.size()); ++i) {
        // Values out of range are brought to the nearest limit without a message. The first field,
        // EtqColuna, is held between 1 and 6, so 8 becomes 6 and 0 becomes 1; the measures just
        // may not be negative, so -3 becomes 0 and 0 stays valid for the paper size.
        const double value = shell::ParseFloatText(edits[size_t(i)]->text());
        sets << columns[i] + u"="_s + db::quote(QString::number(i == 0 ? qBound(1.0, value, 6.0) : qMax(0.0, value)));
    }
    // The statement has no condition, in keeping with configgrl being read above as a table of one
    // row. The next SigaMalaDiretaClick builds its layout anew.
    hub_.sql().ExecLocalSql(u"update configgrl set "_s + sets.join(u","_s));
}

} // namespace parties::internal
