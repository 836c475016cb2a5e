#pragma once
// The bills of a document's ledger rows: the full bill with the shop's and
// the customer's data, the amounts in words, the taxes withheld and the
// notes; and the bill with its duplicates on pre-printed paper, one block
// per row of the work table `impdup`.
#include "platform/print/pages.h"
#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

namespace db {
class Query;
}

namespace printing {

class TFaturaEspecial : public print::PageReport {
public:
    TFaturaEspecial();

    QImage Imagem;
    QString QrValorFatura, QrVencimento, QrNumeroFatura, QrFatura;
    QString QrMensagem, QrDados, QrCNPJ, CpfCnpj;
    QString QrImposto, QrNatureza, QrCSLL, QrPIS, QrCOFINS, QrLiquido;
    QStringList QrExtenso;  // one line per ledger row
    QStringList QRMemo1;

    int pageCount() const override { return 1; }
    void paintPage(int page, QPainter& painter, const QRectF& area) override;
};

// One duplicate: the columns of `impdup`.
struct Duplicata {
    QString Cliente, InscricaoEstadual, CPFCGC, Endereco, Bairro, CEP, Municipio, UF, FoneFax;
    QDate Emissao, VencimentoFatura;
    double ValorFatura = 0, ValorDuplicata = 0;
    QString Fatura, Duplicata, Extenso;
};

class TQrNotaFatura : public print::PageReport {
public:
    TQrNotaFatura();

    // The rows of `impdup`, read from the first.
    void load(db::Query& impDup);
    std::vector<Duplicata> rows;
    int decimals = 2;

    int pageCount() const override;
    void paintPage(int page, QPainter& painter, const QRectF& area) override;
};

} // namespace printing
