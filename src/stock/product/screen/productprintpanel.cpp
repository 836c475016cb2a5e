// The print panel of the product register: its listings, the company they
// are of, the gauge.
#include "stock/product/screen/estoquecadastro.h"
#include "stock/product/screen/productcaptions.h"
#include "shell/components/registerframe.h"
#include "stock/product/productrules.h"
#include "stock/labels/paineisetiqueta.h"
#include "stock/product/screen/kindcolours.h"
#include "stock/product/productfilter.h"
#include "stock/product/clone.h"
#include "stock/product/pictures.h"
#include "platform/ui/filedialog.h"
#include "platform/print/pages.h"
#include "printing/api/preview.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/cursor.h"
#include "platform/ui/controltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "platform/print/systemprinters.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/calendario.h"
#include "shell/dialogs/f3combo.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/cfg.h"
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QGroupBox>
#include <QDir>
#include <QStyle>
#include <QVBoxLayout>

namespace stock::internal {

using namespace Qt::StringLiterals;
void TEstoqueCadastro::buildPrintPanel()
{
    PnImprimir = ui::panel(this, u"PnImprimir"_s);
    PnImprimir->setFrameShape(QFrame::Box);
    PnImprimir->setAutoFillBackground(true);
    CbTipoListagem = new QListWidget(PnImprimir);
    CbTipoListagem->setObjectName(u"CbTipoListagem"_s);
    CbTipoListagem->setMinimumSize(760, 330);
    CbTipoListagem->installEventFilter(this);
    CbEmpresaPreview = ui::combo(PnImprimir, u"CbEmpresaPreview"_s);
    CbEmpresaPreview->setEditable(true);
    CbEmpresaPreview->addItems(companies_);
    CbEmpresaPreview->setCurrentIndex(-1);
    CbEmpresaPreview->installEventFilter(this);
    connect(CbEmpresaPreview, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (text != text.toUpper())
            CbEmpresaPreview->setEditText(text.toUpper());
    });
    LbEmpresaPreview = ui::label(PnImprimir, u"LbEmpresaPreview"_s, u"Empresa"_s);
    ProgressoImpressao = new QProgressBar(PnImprimir);
    ProgressoImpressao->setObjectName(u"ProgressoImpressao"_s);
    auto [run, exit] = panelButtons(PnImprimir, u"SigaImprimir"_s, u"&Siga"_s, u"SaidaImprimir"_s, [this] { AntesImprimir(); },
                                    [this] { SaidaImprimirClick(); });
    connect(CbTipoListagem, &QListWidget::itemActivated, this, [this] { ui::runGuarded([this] { AntesImprimir(); }); });
    using namespace ui::layout;
    Column{ui::label(PnImprimir, u"LbImprimir"_s, u"Listagens "_s), CbTipoListagem,
           Row{LbEmpresaPreview, CbEmpresaPreview, Stretch{}}, ProgressoImpressao, Row{Stretch{}, run, exit}}
        .attachTo(PnImprimir);
    PnImprimir->hide();
    listings = std::make_unique<ProductListings>(hub_, module->Estoque);
    listings->setMaximum = [this](int maximum) {
        ProgressoImpressao->setMaximum(std::max(1, maximum));
        ProgressoImpressao->setValue(0);
    };
    listings->setPosition = [this](int at) { ProgressoImpressao->setValue(std::min(at, ProgressoImpressao->maximum())); };
}

QString TEstoqueCadastro::labelCaption(const QString& field) const { return labelCaption(field, labelsByField()); }

QString TEstoqueCadastro::labelCaption(const QString& field, const QHash<QString, QList<QLabel*>>& labels) const
{
    const QList<QLabel*> found = labels.value(field);
    return found.isEmpty() ? fieldCaption(field) : found.first()->text().remove(u'&');
}

ListingContext TEstoqueCadastro::listingContext() const
{
    ListingContext c;
    const std::pair<const char*, const char*> labels[] = {
        {"LbCompra", "PRECOCOMPRA"},       {"LbCusto", "PRECOCUSTO"},       {"LbCustoMedio", "CUSTOMEDIO"},
        {"LbVenda", "PRECOVENDA"},         {"LbPromocao", "PRECOPROMOCAO"}, {"LbRevenda", "PRECOREVENDA"},
        {"LbPromocaoRevenda", "PRECOPROMOCAOREVENDA"}, {"LbExtra1", "ESTOQUEEXTRA1"}, {"LbExtra2", "ESTOQUEEXTRA2"},
        {"LbExtra3", "ESTOQUEEXTRA3"}};
    for (const auto& [name, field] : labels)
        c.captions.insert(QString::fromLatin1(name), labelCaption(QString::fromLatin1(field)));
    c.companyName = shell::cfg::text(hub_.settings, shell::cfg::NomeEmpresa);
    const QString logo = shell::cfg::text(hub_.settings, shell::cfg::LogoEmpresa);
    c.logo = logo.isEmpty() ? QImage() : QImage(logo);
    c.currency = shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda);
    c.legenda = LegendaFiltro;
    c.where = WhereEstoque_;
    c.sortField = OrdemEstoque;
    // A list read up to its limit holds only the first products: the
    // listing says so instead of passing them for the whole file.
    static const QRegularExpression limit(u"\\blimit\\s+(?:\\d+\\s*,\\s*)?(\\d+)\\s*$"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    const db::Query& list = module->Estoque;
    if (const QRegularExpressionMatch m = limit.match(list.sql.trimmed()); m.hasMatch() && list.isOpen()
        && list.recordCount() >= m.captured(1).toInt())
        c.cut = u"Somente os "_s + m.captured(1) + u" primeiros produtos: use o Filtro para listar todos"_s;
    return c;
}

void TEstoqueCadastro::fillListingList()
{
    // Once: a caption changed later shows when the screen opens again.
    if (CbTipoListagem->count() == 0) {
        CbTipoListagem->addItems(listingCatalogue(listingContext().captions));
        CbTipoListagem->setCurrentRow(0);
    }
}

void TEstoqueCadastro::DefineImprimir()
{
    fillListingList();
    for (const char* name : {"Incluir", "Gravar", "Excluir", "Imprimir", "FiltroOn", "FiltroOff"})
        buttons.value(QString::fromLatin1(name))->setEnabled(false);
    ProgressoImpressao->setMaximum(1);
    ProgressoImpressao->setValue(0);
    const bool company = WhereEstoque_.isEmpty() && shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == u"S"_s;
    CbEmpresaPreview->setVisible(company);
    LbEmpresaPreview->setVisible(company);
    PnImprimir->adjustSize();
    shell::ShowCenteredPanel(PnImprimir, CbTipoListagem, width(), height(), true);
    PnImprimir->raise();
    findChild<QPushButton*>(u"SigaImprimir"_s)->setEnabled(true);
}

void TEstoqueCadastro::SaidaImprimirClick()
{
    PnImprimir->hide();
    SaidaObjetosClick();
}

void TEstoqueCadastro::AntesImprimir()
{
    printing::ControleRetornoFoco = CbTipoListagem;
    const QString code = CbTipoListagem->currentItem() ? CbTipoListagem->currentItem()->text().left(7) : QString();
    const bool boxShown = !CbEmpresaPreview->isHidden();
    const QString company = CbEmpresaPreview->currentText().trimmed();
    if (auto r = ProductRules(hub_).checkListingCompany(code, boxShown, company)) {
        showRefusal(*r, this);
        return;
    }
    if (code != u"Tipo 03"_s && boxShown) {
        for (int i = 0; i < CbEmpresaEstoque->count(); ++i)
            CbEmpresaEstoque->item(i)->setCheckState(CbEmpresaEstoque->item(i)->text() == company ? Qt::Checked
                                                                                                   : Qt::Unchecked);
    }
    if (boxShown) {
        // The list is read again on the companies marked; the panels stay.
        const bool printing = PnImprimir->isVisible();
        FiltroSigaClick();
        if (printing) {
            for (const char* name : {"Incluir", "Gravar", "Excluir", "Imprimir", "FiltroOn", "FiltroOff"})
                buttons.value(QString::fromLatin1(name))->setEnabled(false);
            PnImprimir->show();
            PnImprimir->raise();
        }
    }
    SigaImprimirClick();
}

void TEstoqueCadastro::SigaImprimirClick()
{
    const QString code = CbTipoListagem->currentItem() ? CbTipoListagem->currentItem()->text().left(7) : QString();
    BuiltListing built;
    {
        ProductWaitCursor wait(this);
        built = listings->build(code, listingContext());
    }
    if (!built.report)
        return;
    lastListing = built.report;
    if (built.secondEngine) {
        // The listing leaves the list where it stood; the preview is handed
        // no dataset, which may be gone before the preview is closed.
        printing::PreVisualizaNovo(this, built.report, u"V"_s);
    } else {
        print::PrintOrPreviewReport(this, *built.report, u"V"_s);
    }
    CbTipoListagem->setFocus();
}

void TEstoqueCadastro::FiltroPreviewClick()
{
    fillListingList();
    FiltroSigaClick();
    SigaImprimirClick();
}

} // namespace stock::internal
