#pragma once
// The printed-form templates the listings fill: the generic portrait and
// landscape listings (up to fourteen columns, a long-text band, totals),
// the letterhead and the fiscal-printer intervention certificate; with
// them the simple sale note (api/caixasimplesa4.h) and the preview window
// (api/preview.h), which a file that needs no more includes alone.
#include "platform/print/pages.h"
#include "platform/report/bandedreport.h"
#include "platform/report/formpage.h"
#include "printing/api/caixasimplesa4.h"
#include "printing/api/preview.h"
#include "printing/api/rebuiltreport.h"
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <array>
#include <map>
#include <memory>
#include <vector>

class QDialog;
class QWidget;

namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace printing {

// Publishes the area's screens in the screen table: the goods invoice
// ("TNotaFiscalVenda.MostrarNotaFiscal"), the service invoice
// ("TNotaFiscalServico.NotaServicoShow") and the e-mail window
// ("TFormInternet.CriarEmail").
void registerScreens();

// A column caption: its text, left edge and width in millimetres (a left
// edge of 0 after the first column places it after the one before).
struct TemplateLabel {
    QString caption;
    double left = 0;
    double width = 0;
};

// A value control: the field it prints (columns 2, 3, 4, 5, 8 and 12 take
// it from their hint), or a formula; the number marker "#,##0.00" as help
// keyword or field origin; the origin "hh:mm" keeps the time, "DD/MM/AA"
// shortens a date.
struct TemplateValue {
    QString field;
    QString hint;
    QString helpKeyword;
    QString origin;
    report::Formula formula;
    report::Align align = report::Align::Left;  // of a value that is not a number
    bool autoSize = false;  // the control grows to its text
    double fontSize = 0;    // points; 0 keeps the template's size
    bool italic = false;
    QColor colour;          // none: black
};

// The generic listing: TGenerico01 prints on portrait paper, TGenerico05
// on landscape.
class TGenerico01 {
public:
    explicit TGenerico01(shell::HubContext& hub);
    virtual ~TGenerico01() = default;

    QString TituloPrincipal;
    QString TituloSecundario;
    QString TituloTerciario;
    QImage Imagem;
    std::array<TemplateLabel, 14> Lb;   // Lb01 .. Lb14
    std::array<TemplateValue, 14> Db;   // Db01 .. Db14
    QString MbRich;                     // field of the rich long text
    QString MbDetalhada;                // field of the plain long text
    report::Formula MbFormula;          // a plain long text computed from the row, in place of both
    std::array<TemplateValue, 5> Soma;  // Soma1 .. Soma5
    std::array<QString, 4> SomaLabel;   // SomaLabel1 .. SomaLabel4

    // Builds the report over the rows (read from their first).
    std::shared_ptr<report::BandedReport> PrGenerico(db::Query& rows) const;

protected:
    QPageLayout::Orientation orientation_ = QPageLayout::Portrait;
    shell::HubContext& hub_;
};

class TGenerico05 : public TGenerico01 {
public:
    explicit TGenerico05(shell::HubContext& hub);
};

// A field of a report band drawing a text with its formatting (rich text,
// HTML, or plain text) laid out across its width (as high as the text needs
// when `height` is 0), and one drawing a picture filling its box; places in
// pixels of a 96-dot inch.
report::BandField richTextField(const QString& name, const QString& text, double left, double top, double width,
                                double height);
report::BandField pictureField(const QString& name, const QImage& image, double left, double top, double width,
                               double height);

// The letterhead: the row's text between the two pictures, one band of the
// report engine on a sheet of its own.
class TPapelTimbrado : public RebuiltReport {
public:
    TPapelTimbrado();
    QString RlTexto;  // rich text (HTML) or plain text
    QImage QrTopo;
    QImage QrRodape;

    std::shared_ptr<report::BandedReport> PrPapelTimbrado() const;

protected:
    std::shared_ptr<report::BandedReport> rebuild() const override { return PrPapelTimbrado(); }
};

// The fiscal-printer intervention certificate ("Atestado de Intervenção
// Técnica"), drawn as a form on the positioned-form pages: the shop's logo
// and name, the user's establishment, the equipment, the counters and
// totalisers before and after, the seals, the place and dates, the reason,
// the technician with his RG and the signature lines.
class TImpressaoIntervencao : public report::FormPages {
public:
    TImpressaoIntervencao();
    QImage Imagem;
    QString QrMensagem, QrDados, EmpresaVenda, QrNumero;
    QString QrRazaoSocial, QrCnpj, QrEndereco, QrMunicipio, QrInscricaoEstadual;
    QString QrPlaca, QrModelo, QrMarca, QrAno, QrCor, QrChassi;
    QString QrMotivo;
    // The technician's RG: the identity of the salesperson of his name.
    QString QrIdentidade;
    // The intervention row's columns (lower case) that the form prints.
    std::map<QString, QString> intervencao;
    // Further texts of the certificate, as caption and value, in order.
    std::vector<std::pair<QString, QString>> dados;

    // Takes the intervention row and looks up its technician's RG (empty
    // when the technician is no registered salesperson).
    void setIntervencao(shell::HubContext& hub, const db::Query& row);
    // The certificate's one sheet, as it prints.
    report::FormSheet sheet() const;

    int pageCount() const override { return 1; }
    void paintPage(int page, QPainter& painter, const QRectF& area) override;
};

} // namespace printing
