#pragma once
// The bills of a document's ledger rows: the bill with its duplicates on the
// shop's pre-printed form, one block per row of the work table `impdup`,
// every value where the workstation's configdp row places it; the complete
// bill drawn on blank paper for one ledger row; and the service bill on
// blank A4 listing the document's services, the taxes withheld and the net
// amount to receive.
#include "platform/report/formpage.h"
#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace db {
class Connection;
class Query;
}
namespace shell {
class HubContext;
}

namespace printing {

// One duplicate: the columns of `impdup`.
struct Duplicata {
    QString Cliente, InscricaoEstadual, CPFCGC, Endereco, Bairro, CEP, Municipio, UF, FoneFax;
    QDate Emissao, VencimentoFatura;
    double ValorFatura = 0, ValorDuplicata = 0;
    QString Fatura, Duplicata, Extenso;
};

// The bill number of a ledger document: the part before its first "-F"
// (the instalment mark), or the whole document.
QString billNumberOf(const QString& document);
// The street and the house number as the papers print them ("RUA TREZE DE
// MAIO, 45"); the street alone when there is no number or it ends with it.
QString streetAndNumber(const QString& street, const QString& number);

class TQrNotaFatura : public report::FormPages {
public:
    TQrNotaFatura();

    // The rows of `impdup`, read from the first.
    void load(db::Query& impDup);
    std::vector<Duplicata> rows;

    // Reads the workstation's configdp row afresh (the paper in millimetres
    // and the place of every field) and lays the bill blocks out over the
    // rows, as many to a page as its length holds. Without a row the
    // factory places stand.
    void ConfigNota(db::Connection& local);
    void Monta();

    // A bill block in layout pixels, and the page foot.
    static constexpr double kBlockHeight = 319;
    static constexpr double kFootHeight = 5;

private:
    struct Place {
        double left = 0, top = 0, width = 0;
    };
    std::map<QString, Place> places_;  // by group: "FTN", "Cli" ...
    double heightMm_ = 153, widthMm_ = 213;
};

// The complete bill on blank A4: the shop's logo, name and address, the
// bill with its duplicate, the customer, the amount in words and the
// acceptance, signed under the customer's trade name.
class TFaturaCompleta : public report::FormPages {
public:
    TFaturaCompleta();

    QImage Imagem;
    QString EmpresaVenda, QrMensagem, QrDados;
    QString QrDocumento, QrValor, QrDuplicata, QrVencimento;
    QString QrNomeFantasia, QrEndereco, QrCidade, QrUf, QrPracaPagamento, QrCpfCnpj, QrInscricaoEstadual;
    QString QrValorExtenso, QrPagarei;

    // The captions from the shop's settings, a ledger row (DOCUMENTO,
    // VALORPREVISTO, DATAVENCIMENTO, CLIENTE) and the customer whose trade
    // name is the row's CLIENTE; the customer's captions stay empty when
    // none is found.
    void fill(shell::HubContext& hub, const db::Query& receivable);
    // The one sheet from the captions.
    void Monta();
    void paintPage(int page, QPainter& painter, const QRectF& area) override;
};

// The service bill on blank A4.
class TFaturaEspecial : public report::FormPages {
public:
    TFaturaEspecial();

    QImage Imagem;
    QString QrValorFatura, QrVencimento, QrNumeroFatura, QrFatura;
    QString QrMensagem, QrDados, QrCNPJ, CpfCnpj;
    QString QrImposto, QrNatureza, QrCSLL, QrPIS, QrCOFINS, QrLiquido;
    QStringList QrExtenso;  // one line per ledger row
    QStringList QRMemo1;
    QString Total;  // the document's total, as shown
    QDateTime printedAt = QDateTime::currentDateTime();

    // The document's customer, as the movement screen holds it.
    QString Fantasia, Nome, InscricaoEstadual, FoneComercial, FoneResidencial, Fax, Endereco, Bairro, Cidade,
        Estado, CEP, InscricaoMunicipal;
    // The service lines: their description and total, as shown.
    struct Line {
        QString Detalhada, Total;
    };
    std::vector<Line> lines;

    // The currency symbol and the country of the shop's profile: in
    // "ANGOLA" the fiscal number is the NIF, the postal code the C.P., no
    // registration and no federal tax is printed and the net is the bill.
    QString moeda = QStringLiteral("R$");
    QString pais = QStringLiteral("BRASIL");

    // The sheets from the captions and the lines.
    void Monta();
    void paintPage(int page, QPainter& painter, const QRectF& area) override;
};

} // namespace printing
