#pragma once
// The printed-form templates the listings fill: the generic portrait and
// landscape listings (up to fourteen columns, a long-text band, totals),
// the letterhead and the fiscal-printer intervention certificate.
#include "platform/print/pages.h"
#include "platform/report/bandedreport.h"
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <array>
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

// The letterhead: the row's text between the two pictures.
class TPapelTimbrado : public print::PageReport {
public:
    TPapelTimbrado();
    QString RlTexto;  // rich text (HTML) or plain text
    QImage QrTopo;
    QImage QrRodape;

    int pageCount() const override;
    void paintPage(int page, QPainter& painter, const QRectF& area) override;
};

// The fiscal-printer intervention certificate.
class TImpressaoIntervencao : public print::PageReport {
public:
    TImpressaoIntervencao();
    QImage Imagem;
    QString QrMensagem, QrDados, EmpresaVenda, QrNumero;
    QString QrRazaoSocial, QrCnpj, QrEndereco, QrMunicipio, QrInscricaoEstadual;
    QString QrPlaca, QrModelo, QrMarca, QrAno, QrCor, QrChassi;
    QString QrMotivo;
    // The other texts of the certificate, as caption and value, in order.
    std::vector<std::pair<QString, QString>> dados;

    int pageCount() const override { return 1; }
    void paintPage(int page, QPainter& painter, const QRectF& area) override;
};

// The A4 page of a simple sale note on the report engine: the shop's
// heading, the document and its customer, one line per item, the payment
// lines and the totals.
class TCaixaSimplesA4 {
public:
    QImage Imagem;
    QString EmpresaVenda, QrDados, QrMensagem, QrTipoNota, QrNumero, DataVenda, QtdeItens;
    QString QrNome, CpfCnpj;
    bool QrNomeVisivel = true;       // the customer's legal name (network option)
    QStringList QrMemo1;             // the payment lines and the notes
    QString Soma, Desconto, Liquido; // already formatted
    bool DescontoVisivel = true;
    QString QrPEso;                  // the weight, shown when not empty
    int decimals = 2;
    struct Item {
        QString codigo, descricao, unidade;
        double qtde = 0, precoVenda = 0, desconto = 0, total = 0;
        QString codigoFornecedor;
        double acrescimo = 0;
    };
    std::vector<Item> itens;

    // The document screen's note "com Unidade Relacionada": the party
    // block over the items and the full footer, read from the database.
    bool Documento = false;
    QString Fantasia, Endereco, Bairro, Cidade, Estado, Cep, InscricaoEstadual, FoneCom, FoneRes, Fax, NF;
    QString QrCliente, QrNomeVendedor, QrDolar;
    QString LbCpf = QStringLiteral("CPF/CNPJ:");
    QString LbCep = QStringLiteral("CEP:");
    bool InscricaoVisivel = true;
    bool DolarVisivel = false;
    QString LbPreco = QStringLiteral("Preço R$");
    QString LbTotal = QStringLiteral("Pagar R$");
    QString LbTotalNota = QStringLiteral("Total  da Nota R$ :");
    QString LbOutrosDescontos = QStringLiteral("Outros Desc. R$ :");
    QString LbTotalPagar = QStringLiteral("Total  a Pagar R$ :");
    // The document's header row (`venda`), its lines in `order` and its
    // customer (by the header's CLIENTE) read into the note; the total
    // quantity goes to QtdeItens and QrPEso. False when the header cannot
    // be read (the note stays empty).
    bool AbreDocumento(shell::HubContext& hub, const QString& company, const QString& number, const QString& order);
    // The header row read (for the totals and the observation) and the
    // lines the item band prints.
    double total = 0, descontoTotal = 0;
    std::shared_ptr<db::Query> VendaDetX;
    QString observacao, vendedor;
    // The captions in the currency; the country profile "ANGOLA" names the
    // tax number "NIF" and the zip code "C.P.", drops the state
    // registration and shows the amount in dollars.
    void PrCaixaSimplesA4BeforePrint(const QString& currency, const QString& country, const QString& dollars);

    std::shared_ptr<report::BandedReport> PrCaixaSimplesA4() const;

private:
    std::shared_ptr<report::BandedReport> notaDocumento() const;
};

// The control that gets the focus when a preview window closes.
extern QPointer<QWidget> ControleRetornoFoco;

// Prints (mode "P") or previews a report in a window of its own that does
// not hold the caller. Closing the preview moves `dataset` back to its
// first row unless `keepPosition` is "N", and gives the focus to
// ControleRetornoFoco. `endFlag` "S" ends the calling event (quiet abort)
// once the preview is open.
void PreVisualizaNovo(QWidget* owner, std::shared_ptr<print::PageReport> report, const QString& mode,
                      const QString& endFlag = {}, const QString& keepPosition = {}, db::Query* dataset = nullptr);

// The preview windows open now (for tests and for closing them all).
QList<QDialog*> openPreviews();

} // namespace printing
