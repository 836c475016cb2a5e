#pragma once
// The bank-slip model: a title (one slip) with its assignor, payer and
// account, a remittance of titles, the field formatter of the bank files and
// the check digits every bank's rules use. What differs between banks lives
// in their rules (slips/bankrules.h), found by the bank's three-digit code.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace finance::internal {

// A failure of the slip engine or of a bank's rules: a Portuguese message
// for the screen to show.
class SlipError : public std::runtime_error {
public:
    explicit SlipError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

enum class TTipoInscricao { tiPessoaFisica, tiPessoaJuridica, tiOutro };
enum class TAceiteDocumento { adSim, adNao };
enum class TEmissaoBoleto { ebBancoEmite, ebClienteEmite, ebBancoReemite, ebBancoNaoReemite };
enum class TLayoutNN { lnN11, lnN16, lnN17, lnC7_N10, lnC4_N7, lnC6_N5 };
enum class TLayoutArquivo { laCNAB240, laCNAB400, laOutro };
enum class TTipoMovimento { tmRemessa, tmRetorno, tmRemessaTeste, tmRetornoTeste, tmOutro };
enum class TEspecieDocumento {
    edAluguel, edApoliceSeguro, edCheque, edContrato, edContribuicaoConfederativa, edCosseguros,
    edDividaAtivaEstado, edDividaAtivaMunicipio, edDividaAtivaUniao, edDuplicataMercantil,
    edDuplicataMercantialIndicacao, edDuplicataRural, edDuplicataServico, edDuplicataServicoIndicacao, edFatura,
    edLetraCambio, edMensalidadeEscolar, edNotaCreditoComercial, edNotaCreditoExportacao, edNotaCreditoIndustrial,
    edNotaCreditoRural, edNotaDebito, edNotaPromissoria, edNotaPromissoriaRural, edNotaSeguro, edOutros,
    edParcelaConsorcio, edRecibo, edTriplicataMercantil, edTriplicataServico, edWarrant
};
enum class TTipoOcorrencia {
    toRemessaRegistrar, toRemessaBaixar, toRemessaDebitarEmConta, toRemessaConcederAbatimento,
    toRemessaCancelarAbatimento, toRemessaConcederDesconto, toRemessaCancelarDesconto, toRemessaAlterarVencimento,
    toRemessaProtestar, toRemessaCancelarInstrucaoProtesto, toRemessaDispensarJuros,
    toRemessaAlterarNomeEnderecoSacado, toRemessaAlterarNumeroControle, toRemessaOutrasOcorrencias,
    toRetornoRegistroConfirmado, toRetornoRegistroRecusado, toRetornoComandoRecusado, toRetornoLiquidado,
    toRetornoLiquidadoEmCartorio, toRetornoLiquidadoParcialmente, toRetornoLiquidadoSaldoRestante,
    toRetornoLiquidadoSemRegistro, toRetornoLiquidadoPorConta, toRetornoBaixaSolicitada, toRetornoBaixado,
    toRetornoBaixadoPorDevolucao, toRetornoBaixadoFrancoPagamento, toRetornoBaixaPorProtesto,
    toRetornoRecebimentoInstrucaoBaixar, toRetornoBaixaOuLiquidacaoEstornada, toRetornoTituloEmSer,
    toRetornoRecebimentoInstrucaoConcederAbatimento, toRetornoAbatimentoConcedido,
    toRetornoRecebimentoInstrucaoCancelarAbatimento, toRetornoAbatimentoCancelado,
    toRetornoRecebimentoInstrucaoConcederDesconto, toRetornoDescontoConcedido,
    toRetornoRecebimentoInstrucaoCancelarDesconto, toRetornoDescontoCancelado,
    toRetornoRecebimentoInstrucaoAlterarDados, toRetornoDadosAlterados,
    toRetornoRecebimentoInstrucaoAlterarVencimento, toRetornoVencimentoAlterado,
    toRetornoAlteracaoDadosNovaEntrada, toRetornoAlteracaoDadosBaixa, toRetornoRecebimentoInstrucaoProtestar,
    toRetornoProtestado, toRetornoRecebimentoInstrucaoSustarProtesto, toRetornoProtestoSustado,
    toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, toRetornoDebitoEmConta,
    toRetornoRecebimentoInstrucaoAlterarNomeSacado, toRetornoNomeSacadoAlterado,
    toRetornoRecebimentoInstrucaoAlterarEnderecoSacado, toRetornoEnderecoSacadoAlterado,
    toRetornoEncaminhadoACartorio, toRetornoRetiradoDeCartorio, toRetornoRecebimentoInstrucaoDispensarJuros,
    toRetornoJurosDispensados, toRetornoManutencaoTituloVencido, toRetornoRecebimentoInstrucaoAlterarTipoCobranca,
    toRetornoTipoCobrancaAlterado, toRetornoDespesasProtesto, toRetornoDespesasSustacaoProtesto,
    toRetornoDebitoCustasAntecipadas, toRetornoCustasCartorioDistribuidor, toRetornoCustasEdital,
    toRetornoProtestoOuSustacaoEstornado, toRetornoDebitoTarifas, toRetornoAcertoDepositaria,
    toRetornoOutrasOcorrencias
};

struct TrlEndereco {
    QString Rua, Numero, Complemento, Bairro, Cidade;
    QString Estado;  // at most 2 characters
    QString CEP;     // digits only, at most 8
    QString EMail;
};

// A bank, known by its three-digit code.
class TRLBanco {
public:
    QString Codigo() const { return codigo_; }
    // Formatted to 3 with 0; "000" (and an empty value) stores no code.
    void setCodigo(const QString& value);
    // The check digit of the code (Modulo11, base 9); empty without code.
    QString Digito() const;
    // The bank's name as its rules give it; the logo index with it.
    QString Nome() const;
    int ImagemBanco() const;

private:
    QString codigo_;
};

struct TRLContaBancaria {
    TRLBanco Banco;
    QString CodigoAgencia, DigitoAgencia, NumeroConta, DigitoConta, Convenio, Tipo, NomeCliente;
};

struct TrlPessoa {
    TTipoInscricao TipoInscricao = TTipoInscricao::tiPessoaFisica;
    QString NumeroCPFCGC, Nome, SacadorAvalista, SacadorNovo;
    TrlEndereco Endereco;
    TRLContaBancaria ContaBancaria;
};

struct TrlCedente : TrlPessoa {
    QString CodigoCedente, DigitoCodigoCedente;
};

// One bank slip.
struct TRLBTitulo {
    bool PrintDialog = true;
    QString OcorrenciaOriginal, DescricaoOcorrenciaOriginal;
    TTipoOcorrencia TipoOcorrencia = TTipoOcorrencia::toRemessaRegistrar;
    QString MotivoRejeicaoComando, DescricaoMotivoRejeicaoComando;
    TrlCedente Cedente;
    TrlPessoa Sacado;
    QString LocalPagamento = QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO");
    QString SeuNumero, NossoNumero, NumeroDocumento, Carteira;
    TAceiteDocumento AceiteDocumento = TAceiteDocumento::adNao;
    QString AceiteNovo, Cip;
    TEspecieDocumento EspecieDocumento = TEspecieDocumento::edDuplicataMercantil;
    QDate DataProcessamento, DataDocumento, DataVencimento;
    QString Referencia;
    QDate DataOcorrencia, DataCredito, DataDebito, DataMoraJuros, DataDesconto, DataAbatimento, DataProtesto, DataBaixa;
    double ValorDocumento = 0, ValorDespesaCobranca = 0, PercentualMoraJuros = 0, ValorMulta = 0,
           ValorAbatimento = 0, ValorMoraJuros = 0, ValorDesconto = 0, ValorIOF = 0, ValorOutrasDespesas = 0,
           ValorOutrosCreditos = 0, PercentualMulta = 0;
    // What the payer paid, as a return file gives it: the bank's own field
    // of the amount received (its credit plus the tariff, for a bank that
    // writes only the credit).
    double ValorPago = 0;
    // The amount in cents as digits, for the files that take it so.
    QString ValorDocumentoZivara;
    QStringList Instrucoes;
    TEmissaoBoleto EmissaoBoleto = TEmissaoBoleto::ebClienteEmite;
    TLayoutNN LayoutNN = TLayoutNN::lnN11;
    QString ZivaraSacador, ZivaraDiasProtesto;

    // The bank of the title's account, formatted to three digits.
    QString bankCode() const;
    // The check digit of the nosso número by the bank's rules.
    QString CalcularDigitoNossoNumero() const;
    // A copy as a list keeps it: the texts of the occurrence and rejection,
    // the acceptance text, the Cip, the fine rate and the layout of the
    // nosso número keep their defaults, and the payers' guarantors stay out.
    TRLBTitulo copyForList() const;
};

class TRLBRemessa {
public:
    QString NomeArquivo;
    int NumeroArquivo = 0;
    QDateTime DataArquivo;
    TLayoutArquivo LayoutArquivo = TLayoutArquivo::laCNAB400;
    TTipoMovimento TipoMovimento = TTipoMovimento::tmRetorno;
    std::vector<TRLBTitulo> Titulos;

    void Add(const TRLBTitulo& title) { Titulos.push_back(title.copyForList()); }

    // Writes the remittance file through the first title's bank: true when
    // the bank wrote it. The file goes out whole (Windows-1252, CR LF after
    // each line) or not at all; nothing is written when the bank refuses.
    bool GerarRemessa();
    // The lines the bank lays out, without writing them.
    QStringList linhasRemessa(bool* written = nullptr);
    // Reads a return file's lines into the titles through the bank of that
    // code.
    bool LerRetorno(const QString& bankCode, const QStringList& lines);
};

// The field of a bank file: exactly `width` characters, upper case, accents
// taken off; numbers right-aligned (keeping the rightmost characters), texts
// left-aligned.
QString Formatar(const QString& text, int width, bool alinharEsquerda = false, QChar fill = QLatin1Char(' '));
// Shorthands: N is right-aligned with 0, A left-aligned with spaces.
inline QString fmtN(const QString& text, int width) { return Formatar(text, width, false, QLatin1Char('0')); }
inline QString fmtA(const QString& text, int width) { return Formatar(text, width, true, QLatin1Char(' ')); }
// The modulo-10 check digit (weights 2,1 from the right, digits of the
// products summed). Throws on a character that is not a digit.
QString Modulo10(const QString& text);
// The modulo-11 digit (weights 2..base from the right): 11 minus the
// remainder, 0 for 10 and 11; with `resto` the remainder itself.
QString Modulo11(const QString& text, int base = 9, bool resto = false);

// Amount in cents, written with leading zeros to `width`.
QString cents(double value, int width);
// The digits of a text.
QString digitsOf(const QString& text);
// A two-digit year of a bank file: above 69 in the 1900s.
QDate fileDate(const QString& ddmmyy);
// A date of a return file, "ddmmyy" (century as above) or "ddmmyyyy"; all
// zeros or all blanks is no date.
QDate fileDateOrNone(const QString& text);

} // namespace finance::internal
