// The trade-module pages of the configuration screen: the workshop (its
// icon, captions, numbering and print list, stored at each tick), the
// clinic, telemarketing, activities and the time clock.
#include "admin/config/configuracao.h"
#include "admin/config/dbcontrols.h"
#include "admin/config/pagelayout.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace admin::internal {

using namespace Qt::StringLiterals;

namespace {

// One workshop icon: the caption of its radio button, the text stored in `tipooficina`, and the
// picture file shown beside it.
struct Icon {
    // UTF-8, because the captions carry accents; it is decoded with fromUtf8.
    const char* choice;
    // Plain ASCII, read as Latin-1. It also ends the object names of the button and of its
    // picture.
    const char* value;
    // A file name inside the program folder's bmp folder.
    const char* picture;
};
// The table order is the order of the rows on the page. The values are compared exactly with the
// stored column, so changing one would leave rows holding the old text without a matching button.
const Icon kIcons[] = {
    {"Mecânica de Autos", "VEICULO", "carro.bmp"},  {"Fax e Copiadoras", "FAX", "fax.bmp"},
    {"Informática", "INFORMATICA", "micro.bmp"},    {"Celular", "CELULAR", "celular.bmp"},
    {"Impressora", "IMPRESSORA", "impressora.bmp"}, {"Mecânica de Motos", "MOTO", "moto.bmp"},
    {"Refrigeração", "REFRIGERACAO", "refrigera.bmp"},
};

} // namespace

// The texts are both what the list shows and what is stored in `tipoimpressaooficina`, so
// rewording one means stored rows no longer match it. The list is built on the first call and the
// returned reference stays valid afterwards.
const QStringList& TConfiguracaoGlobal::workshopPrintTypes()
{
    static const QStringList types{u"Carta Rápido"_s,
                                   u"Certificado de Garantia"_s,
                                   u"Certificado de Garantia CCE"_s,
                                   u"Nota de Serviço Zivara"_s,
                                   u"Nota Fiscal de Produtos e Serviços"_s,
                                   u"Nota Fiscal de Serviços"_s,
                                   u"Nota Fiscal de Serviços e Produtos"_s,
                                   u"Nota serviço concluído sem valores"_s,
                                   u"Nota serviço concluído só com valor total"_s,
                                   u"Nota Simples com Matéria Prima"_s,
                                   u"Ordem de Serviço ( Bobina )"_s,
                                   u"Ordem de Serviço / Orçamento via Email"_s,
                                   u"Ordem de Serviço Externa ( Bobina )"_s,
                                   u"Ordem de Serviço Frente e Verso"_s,
                                   u"Recebimento de Equipamento ( Bobina )"_s,
                                   u"Recibo de Chamado Técnico ( Bobina )"_s,
                                   u"Recibo de Entrega"_s,
                                   u"Serviço Aberto"_s,
                                   u"Serviço Aberto com via pro Cliente"_s,
                                   u"Serviço Aberto com via pro Cliente com Linhas em Baixo"_s,
                                   u"Serviço Aberto com via pro Cliente com Produtos"_s,
                                   u"Serviço Aberto com via pro Cliente sem Linhas"_s,
                                   u"Serviço Aberto sem Linhas"_s,
                                   u"Serviço Concluído"_s};
    return types;
}

// Most controls here are bound to a column and need no further code. The workshop's icons and
// print list are not: CkCarroClick and CkImpClickCheck store them, and tradePageShown fills them
// along with the clinic's logo.
void TConfiguracaoGlobal::buildTradePages()
{
    // Oficina.
    {
        QWidget* w = page(u"PgOficina"_s);
        QWidget* iconTab = PageTab(w, u"Ícone"_s);
        auto* box = new QGroupBox(u" Qual o Ícone que se encaixa mais com sua Oficina ?  "_s, iconTab);
        // The cast relies on PageTab giving the tab a vertical box layout; the print tab below
        // relies on the same.
        static_cast<QVBoxLayout*>(iconTab->layout())->addWidget(box);
        auto* grid = new QGridLayout(box);
        int row = 0;
        // Each entry makes a picture and a button on one row. For "VEICULO" they are named
        // ImVEICULO and CkVEICULO, and tradePageShown finds the picture again by that name.
        for (const Icon& icon : kIcons) {
            auto* choice = new QRadioButton(QString::fromUtf8(icon.choice), box);
            choice->setObjectName(u"Ck"_s + QLatin1String(icon.value));
            choice->setProperty("valor", QLatin1String(icon.value));
            auto* picture = new QLabel(box);
            picture->setObjectName(u"Im"_s + QLatin1String(icon.value));
            // Only the file name is kept here; the picture is loaded when the page is shown.
            picture->setProperty("figura", QLatin1String(icon.picture));
            grid->addWidget(picture, row, 0);
            grid->addWidget(choice, row, 1);
            ++row;
            workshopIcons_ << choice;
            // Choosing a button with setChecked does not emit clicked, so tradePageShown calls
            // CkCarroClick itself.
            connect(choice, &QRadioButton::clicked, this, ui::guarded([this] { CkCarroClick(); }));
        }

        QFormLayout* labels = PageForm(PageTab(w, u"Titulo + Label + Numeração"_s));
        const std::pair<const char*, const char*> captions[] = {
            {"Placa", "NomeLabelPlaca"},   {"Descrição", "NomeLabelDescricao"}, {"Marca", "NomeLabelMarca"},
            {"Modelo", "NomeLabelModelo"}, {"Ano", "NomeLabelAno"},             {"Cor", "NomeLabelCor"},
            {"Chassi", "nomelabelchassi"}, {"Título da Nota de Serviço", "servicotitulo"},
            {"Título da Nota de Orçamento", "orcamentotitulo"}, {"  Número da Primeira O.S.", "numeroosinicial"},
            {"  Número do Primeiro Orçamento", "numeroorcamentoinicial"}};
        for (const auto& [label, column] : captions)
            boundEdit(labels, QString::fromUtf8(label), &ConfigGr, QLatin1String(column));

        QWidget* printTab = PageTab(w, u"Tipo de Impressão"_s);
        auto* layout = static_cast<QVBoxLayout*>(printTab->layout());
        layout->addWidget(new QLabel(u"Defina quais os Tipos de Impressão que você vai utilizar na sua empresa"_s, printTab));
        auto* lists = new QHBoxLayout;
        layout->addLayout(lists, 1);
        CkImp = new QListWidget(printTab);
        CkImp->setObjectName(u"CkImp"_s);
        for (const QString& type : workshopPrintTypes()) {
            auto* item = new QListWidgetItem(type, CkImp);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        lists->addWidget(CkImp, 1);
        MemoImp = new QPlainTextEdit(printTab);
        MemoImp->setObjectName(u"MemoImp"_s);
        // Read-only: it mirrors the stored text, and changes are made through the ticks.
        MemoImp->setReadOnly(true);
        lists->addWidget(MemoImp, 1);
        // Connected only after the list is filled. Setting the flags and check states of the new
        // items emits itemChanged, and an earlier connection would store a list with nothing
        // ticked.
        connect(CkImp, &QListWidget::itemChanged, this, ui::guarded([this] { CkImpClickCheck(); }));
        // A tab page's parent is the stacked widget inside QTabWidget, and that one's parent is
        // the QTabWidget itself, hence the two steps up. If the nesting differs, the cast gives
        // null and no connection is made.
        if (auto* tabs = qobject_cast<QTabWidget*>(printTab->parentWidget()->parentWidget()))
            connect(tabs, &QTabWidget::currentChanged, this, ui::guarded([this] { PgOficina1Change(); }));
    }
    // Clínica.
    {
        QWidget* w = page(u"PgClinica"_s);
        QFormLayout* f = PageForm(w);
        boundEdit(f, u"Dados para o Rodapé"_s, &ConfigGr, u"RODAPE1"_s);
        boundEdit(f, QString(), &ConfigGr, u"RODAPE2"_s);
        boundEdit(f, u"Validade para Orçamento ( Dias )"_s, &ConfigGr, u"DIASVALIDADE"_s);
        boundEdit(f, u"% de Desconto Máximo"_s, &ConfigGr, u"DESCONTOMAXIMO"_s)->setObjectName(u"DbClinicaDesconto"_s);
        boundList(f, u"Tipo de Clínica"_s, &ConfigGr, u"tipoclinica"_s,
                  {u"Dentária"_s, u"Estética"_s, u"Geral"_s, u"Médica"_s});
        auto* box = new QGroupBox(u" Logomarca "_s, w);
        static_cast<QVBoxLayout*>(w->layout())->addWidget(box);
        auto* inner = new QVBoxLayout(box);
        // Created without a picture; tradePageShown sets the icon if it finds the file.
        ImLogoDental = new QToolButton(box);
        ImLogoDental->setObjectName(u"ImLogoDental"_s);
        ImLogoDental->setIconSize(QSize(160, 80));
        ImLogoDental->setAutoRaise(true);
        inner->addWidget(ImLogoDental);
    }
    // Tele Marketing.
    {
        QFormLayout* f = PageBox(page(u"PgTeleMarketing"_s), u" Dias para Gerar Pós Venda "_s);
        // Binds D1 to D5 to the columns posvendadias1 to posvendadias5.
        for (int i = 1; i <= 5; ++i)
            boundEdit(f, u"D"_s + QString::number(i), &ConfigGr, u"posvendadias"_s + QString::number(i));
    }
    // Durediv.
    {
        QFormLayout* f = PageForm(page(u"PgDurediv"_s));
        boundEdit(f, u"Valor do Atendimento Avulso"_s, &ConfigGr, u"boletovalor"_s);
        boundEdit(f, u"Tempo de Alerta para atividades Agendadas (min)"_s, &ConfigGr, u"projetoalertaocorrencia"_s);
    }
    // Ponto Eletrônico.
    {
        QWidget* w = page(u"PgPontoEletronico"_s);
        boundMemo(w, u"Relação de Seriais de Micros que podem Efetivar Resitro de Ponto Eletrônico"_s, &ConfigGr,
                  u"pontoserial"_s);
        // This list is bound to ConfigGrL, while the memo above it on the same page is bound to
        // ConfigGr.
        boundList(PageForm(w), u" Modelo do Leitor Biometrico"_s, &ConfigGrL, u"pontobiometrico"_s,
                  {u"Ravodad ID618"_s});
    }
}

// Fills what the bound controls do not cover when a page is shown. Pages other than these two need
// nothing here.
void TConfiguracaoGlobal::tradePageShown(const QString& name)
{
    if (name == u"PgOficina"_s) {
        const QString folder = hub_.programFolder() + u"/bmp/"_s;
        for (QRadioButton* choice : std::as_const(workshopIcons_)) {
            // When no button matches the stored value, the buttons are left as they are.
            if (choice->property("valor").toString() == networkValue(u"tipooficina"_s)) {
                choice->setChecked(true);
                CkCarroClick();
            }
            // Done for each button, matching or not. A picture file that cannot be loaded gives a
            // null pixmap, and the label then shows nothing.
            auto* picture = findChild<QLabel*>(u"Im"_s + choice->property("valor").toString());
            const QPixmap image(folder + picture->property("figura").toString());
            picture->setPixmap(image);
        }
        // The tab change signal does not fire merely because the page is shown, so the print list
        // is brought up to date here as well.
        PgOficina1Change();
    } else if (name == u"PgClinica"_s) {
        const QString file = hub_.inProgramFolder(u"imagem/logodental.bmp"_s);
        // Tries the second spelling because letter case matters on some file systems.
        const QString found = QFile::exists(file) ? file : hub_.inProgramFolder(u"Imagem/LogoDental.bmp"_s);
        // Tested again since the second path has not been checked yet. With neither file present
        // the button keeps the icon it has.
        if (QFile::exists(found))
            ImLogoDental->setIcon(QIcon(QPixmap(found)));
    }
}

// Looks for the checked button instead of asking which one was clicked, so it works both from the
// signal and from tradePageShown. Radio buttons in one group box exclude each other, so at most
// one value is written.
void TConfiguracaoGlobal::CkCarroClick()
{
    for (QRadioButton* choice : std::as_const(workshopIcons_))
        if (choice->isChecked()) {
            // The bound controls of ConfigGr are committed first, before this method edits the
            // same row.
            controls_->commitAll(&ConfigGr);
            EditRow(ConfigGr);
            ConfigGr.fieldByName(u"tipooficina"_s).setAsString(choice->property("valor").toString());
        }
}

// Brings the ticks and the memo in line with the stored text. An empty text means no selection was
// made, and every type is ticked.
void TConfiguracaoGlobal::PgOficina1Change()
{
    const QString stored = networkValue(u"tipoimpressaooficina"_s);
    {
        // Without the blocker each setCheckState would emit itemChanged and run CkImpClickCheck,
        // which would store a half-ticked list while this loop is still running.
        const QSignalBlocker block(CkImp);
        // A containment test: an entry is ticked when its text occurs
        // anywhere in the stored text; ticks already set stay.
        for (int i = 0; i < CkImp->count(); ++i)
            if (stored.isEmpty() || stored.contains(CkImp->item(i)->text()))
                CkImp->item(i)->setCheckState(Qt::Checked);
    }
    MemoImp->setPlainText(stored);
}

// Rebuilds the whole column from the ticks, one type per line in the order of the list. Unticking
// the last entry stores an empty text, which PgOficina1Change reads as all types.
void TConfiguracaoGlobal::CkImpClickCheck()
{
    if (!ConfigGr.isOpen())
        return;
    QStringList ticked;
    for (int i = 0; i < CkImp->count(); ++i)
        if (CkImp->item(i)->checkState() == Qt::Checked)
            ticked << CkImp->item(i)->text();
    controls_->commitAll(&ConfigGr);
    // The lambda ignores the text it is given because the column is replaced as a whole and not
    // amended.
    StoreRowColumnAtOnce(ConfigGr, u"configgr"_s, u"tipoimpressaooficina"_s,
                         [&](const QString&) { return ticked.join(u"\r\n"_s); });
    // Read back through networkValue, so the memo shows the stored text and not the list just
    // built.
    MemoImp->setPlainText(networkValue(u"tipoimpressaooficina"_s));
}

} // namespace admin::internal
