/*
 * Turns numeric printer codes into Portuguese messages, and the simulated engine's refusals into
 * such codes. One constant table, private to this source, serves both lookups. The fixed numbers
 * in extendedCode are all in that table too, so the code it picks for a refusal can go straight to
 * extendedCodeMessage for its text. The caller's own `success` and `noAnswer` and an injected code
 * pass through without a check against the table. thermalRegister stands apart from the codes and
 * rewrites a register text into the engine's names. No function here keeps changing state, so they
 * can be called in any order.
 */
#include "platform/devices/ecf/extcodes.h"
#include <map>

namespace ecf {

namespace {

// Gives access to the one map behind both lookups. Holding it inside a function means it is built
// on the first call, so even code that runs during static initialisation elsewhere finds it
// complete. C++ guarantees that this first construction happens once, also when several threads
// arrive together.
const std::map<int, const char*>& table()
{
    // A key may appear once only: when an initializer list repeats a key, std::map keeps the first
    // entry and drops the later one silently. The order of the rows does not matter to the lookup,
    // since the map sorts by code. The values are pointers to string literals, which live as long
    // as the program, so nothing has to be freed. The accented texts must reach the program as
    // UTF-8, because extendedCodeMessage decodes them that way.
    static const std::map<int, const char*> t{
        {0, ""},
        {1, ""},
        {2, ""},
        {1000, "Memória Fiscal foi desconectada."},
        {1001, "Memória Fiscal não inicializada."},
        {1002, "Falha na gravação da Memória Fiscal."},
        {1003, "Falha na leitura da Memória Fiscal."},
        {1004, "Memória Fiscal está lotada."},
        {1005, "Memória Fiscal próxima do fim."},
        {1006, "Número de série não gravado na Memória Fiscal."},
        {1007, "Usuário não cadastrado na Memória Fiscal."},
        {1008, "Número máximo de usuários atingido."},
        {1009, "Número máximo de reduções atingido."},
        {1010, "Número máximo de intervenções atingido."},
        {1011, "Memória Fiscal com dados inconsistentes."},
        {1012, "Memória Fiscal já inicializada."},
        {2000, "Dispositivo de transação não responde."},
        {2001, "Falha de escrita no dispositivo de transação."},
        {2002, "Falha de leitura no dispositivo de transação."},
        {3000, "Registro de transação não encontrado."},
        {3001, "Registro de transação inválido."},
        {3002, "Área de registros de transação cheia."},
        {3003, "Registro de transação corrompido."},
        {4000, "Dispositivo de contexto não responde."},
        {4001, "Falha de escrita no contexto."},
        {4002, "Falha de leitura no contexto."},
        {4003, "Contexto corrompido."},
        {4004, "Contexto não inicializado."},
        {5000, "Contexto fiscal inconsistente."},
        {5001, "Contexto fiscal não inicializado."},
        {5002, "Contexto fiscal corrompido."},
        {6000, "Relógio do ECF inconsistente."},
        {6001, "Relógio do ECF não programado."},
        {7000, "Mecanismo de impressão com falha."},
        {7001, "Tampa da impressora aberta."},
        {7002, "Cabeça de impressão com temperatura elevada."},
        {7003, "Impressora está sem papel para imprimir."},
        {7004, "Faltou papel durante a impressão do comando."},
        {8000, "Comando fora de seqüência."},
        {8001, "Documento aberto."},
        {8002, "Nenhum documento aberto."},
        {8003, "Cupom fiscal aberto."},
        {8004, "Índice da alíquota não válido."},
        {8005, "Alíquota não carregada."},
        {8006, "Alíquota já carregada."},
        {8007, "Número máximo de alíquotas atingido."},
        {8008, "Item inexistente."},
        {8009, "Item já cancelado."},
        {8010, "Item não pode ser cancelado."},
        {8011, "Índice do Meio de Pagamento não válido."},
        {8012, "Meio de Pagamento já definido."},
        {8013, "Número máximo de meios de pagamento atingido."},
        {8014, "Meio de Pagamento não definido."},
        {8015, "Total pago já atingido."},
        {8016, "Dia sem movimento."},
        {8017, "Total pago inferior ao total do cupom."},
        {8018, "Cupom sem itens."},
        {8019, "Índice do Gerencial fora da faixa."},
        {8020, "Gerencial não definido."},
        {8021, "Número máximo de gerenciais atingido."},
        {8022, "Gerencial já definido."},
        {8023, "Não fiscal não definido."},
        {8024, "Índice do não fiscal fora da faixa."},
        {8025, "Número máximo de não fiscais atingido."},
        {8026, "Não fiscal já definido."},
        {8027, "Comprovante vinculado não permitido."},
        {8028, "Meio de pagamento não vinculável."},
        {8029, "Número máximo de vinculados atingido."},
        {8030, "Vinculado inexistente."},
        {8031, "Desconto maior que o total."},
        {8032, "Acréscimo maior que o permitido."},
        {8033, "Desconto já aplicado."},
        {8034, "Acréscimo já aplicado."},
        {8035, "Desconto não permitido."},
        {8036, "Acréscimo não permitido."},
        {8037, "Valor do item inválido."},
        {8038, "Quantidade inválida."},
        {8039, "Preço unitário inválido."},
        {8040, "Código do item inválido."},
        {8041, "Descrição do item inválida."},
        {8042, "Unidade de medida inválida."},
        {8043, "Total do item excede o limite."},
        {8044, "Total do cupom excede o limite."},
        {8045, "Subtotal não pode ser zero."},
        {8046, "Cupom já totalizado."},
        {8047, "Cupom não totalizado."},
        {8048, "Pagamento não iniciado."},
        {8049, "Pagamento já iniciado."},
        {8050, "Cancelamento não permitido."},
        {8051, "Último documento não é cupom fiscal."},
        {8052, "Cupom já cancelado."},
        {8053, "Tempo para cancelamento esgotado."},
        {8054, "Comprovante não fiscal aberto."},
        {8055, "Relatório gerencial aberto."},
        {8056, "Comprovante vinculado aberto."},
        {8057, "Nenhum comprovante não fiscal aberto."},
        {8058, "Nenhum relatório gerencial aberto."},
        {8059, "Nenhum comprovante vinculado aberto."},
        {8060, "Linhas de texto excedidas."},
        {8061, "Texto inválido."},
        {8062, "Operador inválido."},
        {8063, "Consumidor já identificado."},
        {8064, "Identificação do consumidor inválida."},
        {8065, "Mensagem promocional excede o limite."},
        {8066, "Estorno não permitido."},
        {8067, "Estorno já efetuado."},
        {8068, "Valor do estorno inválido."},
        {8069, "Suprimento não permitido."},
        {8070, "Sangria não permitida."},
        {8071, "Valor da sangria maior que o disponível."},
        {8072, "Valor inválido."},
        {8073, "Acréscimo financeiro não habilitado."},
        {8074, "Meio de pagamento não aceita troco."},
        {8075, "Troco maior que o permitido."},
        {8076, "Autenticação não permitida."},
        {8077, "Número máximo de autenticações atingido."},
        {8078, "Documento não pode ser autenticado."},
        {8079, "Gaveta não configurada."},
        {8080, "Leitura X não permitida."},
        {8081, "Redução Z não permitida."},
        {8082, "Intervalo da leitura inválido."},
        {8083, "Leitura da memória fiscal não permitida."},
        {8084, "Relatório não disponível."},
        {8085, "Símbolo de moeda inválido."},
        {8086, "Horário de verão não permitido."},
        {8087, "Horário de verão já programado."},
        {8088, "Clichê não programado."},
        {8089, "Dados do usuário não programados."},
        {8090, "Alíquota de ISS não permitida."},
        {8091, "Totalizador inválido."},
        {8092, "Totalizador não programado."},
        {8093, "Contador inválido."},
        {8094, "Registro de operação cheio."},
        {8095, "Comando não permitido neste documento."},
        {8096, "Comando válido somente após a abertura do dia."},
        {9000, "Cartucho de MFD não inicializado."},
        {9001, "Cartucho de MFD cheio."},
        {9002, "Cartucho de MFD próximo do fim."},
        {9003, "Cartucho de MFD desconectado ou com problemas."},
        {9004, "Falha de escrita no cartucho de MFD."},
        {9005, "Falha de leitura no cartucho de MFD."},
        {9006, "Cartucho de MFD de outro ECF."},
        {9007, "Cartucho de MFD com dados inconsistentes."},
        {9008, "Cartucho de MFD não autenticado."},
        {9009, "Cartucho de MFD substituído."},
        {9010, "Cartucho de MFD bloqueado."},
        {10000, "Falha no registro de eventos."},
        {10001, "Registro de eventos cheio."},
        {10002, "Erro interno do ECF."},
        {10003, "Falha de memória interna do ECF."},
        {11000, "Comando não reconhecido."},
        {11001, "Tamanho do comando inválido."},
        {11002, "Byte verificador do comando inválido."},
        {11003, "Sequência do comando inválida."},
        {11004, "Parâmetro ausente no comando."},
        {11005, "Parâmetro excedente no comando."},
        {11006, "Não existe o comando no protocolo."},
        {11007, "Estado atual não permite a execução deste comando."},
        {11008, "Parâmetro inválido."},
        {11009, "Tipo do parâmetro inválido."},
        {11010, "Tempo de execução esgotado."},
        {11011, "Registrador inexistente."},
        {11012, "Registrador não pode ser lido."},
        {11013, "Registrador não pode ser alterado."},
        {11014, "Valor do registrador inválido."},
        {11015, "Tamanho do parâmetro inválido."},
        {11016, "Parâmetro fora da faixa."},
        {11017, "Data inválida."},
        {11018, "Hora inválida."},
        {11019, "Texto com caracteres inválidos."},
        {15001, "ECF em intervenção técnica."},
        {15002, "ECF fora de intervenção técnica."},
        {15003, "Modo de intervenção não permite o comando."},
        {15004, "ECF bloqueado."},
        {15005, "Dia não aberto."},
        {15006, "Dia já aberto."},
        {15007, "Dia já Fechado."},
        {15008, "Redução Z já emitida."},
        {15009, "Falta reducao Z."},
        {15010, "Limite de dias sem redução atingido."},
        {15011, "ECF sem usuário."},
        {15012, "ECF sem número de série."},
        {15013, "Não há sinal de DTR."},
        {15014, "Não há sinal de CTS."},
        {15015, "Não há sinal de DSR."},
        {15016, "Linha de comunicação ocupada."},
        {15017, "ECF não encontra-se em linha para executar o comando."},
    };
    // The reference stays valid until the program ends its statics; callers read through it and
    // never copy the map.
    return t;
}

} // namespace

// Finds the message with a single search. An unknown code is no error: it gives a
// default-constructed QString, so a caller that must tell an unlisted code from a listed one
// should ask extendedCodeKnown.
QString extendedCodeMessage(int code)
{
    // The iterator is compared with end() before its text is read; reading through end() would be
    // undefined behaviour. For example 7001 gives "Tampa da impressora aberta.", while 7005 is in
    // no row and gives the empty result.
    const auto it = table().find(code);
    return it == table().end() ? QString() : QString::fromUtf8(it->second);
}

// A map holds a key at most once, so count() is 0 or 1 here.
bool extendedCodeKnown(int code) { return table().count(code) > 0; }

// Works in two steps: three fixed texts have names of their own, then a two-digit number is moved
// up by one, because the printers count rates from 00 and the engine from 01. What fits neither
// comes back without its surrounding blanks and otherwise as given, so a text that is already "FF"
// stays "FF".
QString thermalRegister(const QString& text)
{
    const QString t = text.trimmed();
    if (t == QLatin1String("-2"))
        return QStringLiteral("FF");
    if (t == QLatin1String("-3"))
        return QStringLiteral("II");
    if (t == QLatin1String("-4"))
        return QStringLiteral("NN");
    // toInt reports through `number` whether the whole text was numeric. Without that flag a word
    // such as "II" would read as 0 and be taken for the first rate.
    bool number = false;
    const int n = t.toInt(&number);
    // The size test keeps one-digit and longer numbers out of the shift, so "5" and "0500" pass
    // unchanged. The sign test does the same for "-1", which also has two characters. With "00" n
    // is 0 and the result "01"; with "09" it is "10", the zero padding keeping two digits.
    if (number && t.size() == 2 && n >= 0)
        return QStringLiteral("%1").arg(n + 1, 2, 10, QLatin1Char('0'));
    return t;
}

// Chooses by the kind of refusal alone; `o.code` matters only for an injected fault. `success` and
// `noAnswer` are parameters so that each caller can keep its own values for these two outcomes.
int extendedCode(const Outcome& o, int success, int noAnswer)
{
    switch (o.refusal) {
    case Refusal::None: return success;
    case Refusal::NoAnswer: return noAnswer;
    // An injected fault brings its number along, which goes out unchanged even when the table has
    // no message for it.
    case Refusal::Injected: return o.code;
    case Refusal::BadParameter: return 11008;
    case Refusal::PaperOut: return 7003;
    // Each fixed code from here on pairs a refusal with the nearest message of the table: 8005
    // reads "Alíquota não carregada.", 8014 "Meio de Pagamento não definido."
    case Refusal::BadRegister: return 8005;
    case Refusal::BadItem: return 8008;
    case Refusal::ItemCancelled: return 8009;
    case Refusal::Underpaid: return 8017;
    case Refusal::FormMissing: return 8014;
    case Refusal::NotLinkable: return 8028;
    // A closed day and a pending Z reduction are kept apart: 15007 reads "Dia já Fechado.", 15009
    // "Falta reducao Z."
    case Refusal::DayClosed: return 15007;
    case Refusal::ZPending: return 15009;
    case Refusal::MemoryFull: return 1004;
    case Refusal::NotAllowed: return 11007;
    // Refusals without a case of their own, Refusal::NoDocument among them, become 8000, "Comando
    // fora de seqüência." A refusal added to the enumeration also lands here without a compiler
    // warning, so give it a case if it needs another code.
    default: return 8000;
    }
}

} // namespace ecf
