// The fields the banks' CNAB 400 returns share.
#include "finance/slips/returnfields.h"
#include "finance/slips/bank001.h"

namespace finance::internal {

using namespace Qt::StringLiterals;

void startReturn(TRLBRemessa& r, const QStringList& lines)
{
    r.Titulos.clear();
    if (lines.isEmpty())
        throw SlipError(u"O retorno está vazio. Não há dados para processar"_s);
}

TLayoutArquivo returnLayout(TRLBRemessa& r, const QString& head)
{
    if (head.size() == 240)
        r.LayoutArquivo = TLayoutArquivo::laCNAB240;
    else if (head.size() == 400)
        r.LayoutArquivo = TLayoutArquivo::laCNAB400;
    else {
        r.LayoutArquivo = TLayoutArquivo::laOutro;
        throw SlipError(u"Tamanho de registro inválido: %1"_s.arg(head.size()));
    }
    return r.LayoutArquivo;
}

void requireWidth400(TRLBRemessa& r, const QString& head)
{
    if (head.size() != 400) {
        r.LayoutArquivo = TLayoutArquivo::laOutro;
        throw SlipError(u"Tamanho de registro diferente de 400 bytes. Tamanho = %1 bytes"_s.arg(head.size()));
    }
    r.LayoutArquivo = TLayoutArquivo::laCNAB400;
}

void checkReturnHeader400(const TRLBRemessa& r, const QString& head, const QString& code, const QString& name,
                          const QString& notReturn)
{
    if (head.left(19) != u"02RETORNO01COBRANCA"_s)
        throw SlipError(r.NomeArquivo + notReturn);
    if (head.mid(76, 3) != code)
        throw SlipError(u"Este não é um retorno de cobrança do banco %1 - %2"_s.arg(code, name));
}

TRLBTitulo returnTitle400(const QString& head, const QString& l)
{
    TRLBTitulo t;
    t.Cedente.TipoInscricao = inscricaoFrom2(l.mid(1, 2));
    t.Cedente.NumeroCPFCGC = l.mid(3, 14);
    t.Cedente.ContaBancaria.Banco.setCodigo(head.mid(76, 3));
    t.Cedente.Nome = head.mid(46, 30).trimmed();
    return t;
}

void readReturnAmounts400(const QString& l, TRLBTitulo& t)
{
    t.ValorDocumento = returnAmount(l.mid(152, 13));
    t.ValorIOF = returnAmount(l.mid(214, 13));
    t.ValorAbatimento = returnAmount(l.mid(227, 13));
    t.ValorDesconto = returnAmount(l.mid(240, 13));
    t.ValorPago = returnAmount(l.mid(253, 13));
    t.ValorMoraJuros = returnAmount(l.mid(266, 13));
    t.ValorOutrosCreditos = returnAmount(l.mid(279, 13));
}

void readSegmentU240(const QString& u, TRLBTitulo& t)
{
    t.ValorMoraJuros = returnAmount(u.mid(17, 15));
    t.ValorDesconto = returnAmount(u.mid(32, 15));
    t.ValorAbatimento = returnAmount(u.mid(47, 15));
    t.ValorIOF = returnAmount(u.mid(62, 15));
    t.ValorPago = returnAmount(u.mid(77, 15));
    t.ValorOutrasDespesas = returnAmount(u.mid(107, 15));
    t.ValorOutrosCreditos = returnAmount(u.mid(122, 15));
    t.DataOcorrencia = fileDateOrNone(u.mid(137, 8));
    t.DataCredito = fileDateOrNone(u.mid(145, 8));
}

} // namespace finance::internal
