/*
 * Loads and stores the callouts placed on a catalogue detail, and the frames of 360-degree
 * details. Reads run inside Leitura and writes inside Transacao on the shared connection, so the
 * steps of one write belong to one transaction. DoRegistro turns a row into TInformativoDados and
 * ParametrosInformativo turns it back into bound values, so a new column has to be added to both
 * and to the SQL. A callout carries the version it was read with, which the caller hands back to
 * Gravar; Criar returns the first one.
 */
#include "uInformativos.h"

#include "uCatalogoDetalhes.h"
#include "uConcorrencia.h"
#include "uCp1252.h"
#include "uDmGLobal.h"
#include "uLixeira.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>
#include <QVariant>

using namespace Qt::Literals::StringLiterals;

namespace {
using TParametros = QList<QPair<QString, QVariant>>;

using Concorrencia::Consultar;
using Concorrencia::Executar;

// The text is read as bytes so that rows the old program wrote in Windows-1252 are not mangled by
// the connection's character set. A short text comes inside the row (a BLOB costs a cast and a
// round trip of its own per row, and a detail may carry thousands): its bytes taken one for one
// as Latin-1 characters, which every byte is and which turn back into the same bytes here. A long
// one comes as a binary BLOB.
const QString SelecaoInformativo =
    u"SELECT COD_IF, DETALHE_IF, COR_IF, COR_CAIXA_IF, COR_FONT_IF, POSX_IF, POSY_IF, CAIXA_LARGURA_IF, "
    "CAIXA_ALTURA_IF, TAMANHO_IF, "
    "CASE WHEN OCTET_LENGTH(TEXTO_IF) <= 2000 THEN CAST(CAST(TEXTO_IF AS VARCHAR(2000) CHARACTER SET OCTETS) "
    "AS VARCHAR(2000) CHARACTER SET ISO8859_1) END AS TEXTO_CURTO_IF, "
    "CASE WHEN OCTET_LENGTH(TEXTO_IF) > 2000 THEN CAST(TEXTO_IF AS BLOB SUB_TYPE 0) END AS TEXTO_IF, "
    "{{TITULO_IF}}, ALINHAMENTO_IF, FONT_SIZE_IF, "_s +
    Concorrencia::Versao(u"DT_ALTER_IF"_s) + u" AS VERSAO_IF FROM DETALHE_INFORMATIVO "_s;

// Names the same DT_ALTER_IF column that the SELECT reads as VERSAO_IF, so the version given to a
// reader and the one used on update come from one place.
const Concorrencia::TTabela TabelaInformativo{
    u"DETALHE_INFORMATIVO"_s, u"COD_IF"_s, u"DT_ALTER_IF"_s, Informativos::InformativoRemovido,
    u"Este informativo foi alterado por outro usuário depois que você o abriu."_s};

// Columns are looked up by name, so their order in the SELECT is free. A name that is not in the
// record reads as null and silently yields the fallback, so a renamed column must be changed here
// too.
Informativos::TInformativoDados DoRegistro(const QSqlRecord& r)
{
    Informativos::TInformativoDados d;
    auto inteiro = [&](const char* campo, int padrao) {
        const QVariant v = r.value(QLatin1StringView(campo));
        return v.isNull() ? padrao : v.toInt();
    };
    auto real = [&](const char* campo, double padrao) {
        const QVariant v = r.value(QLatin1StringView(campo));
        return v.isNull() ? padrao : v.toDouble();
    };
    // Read as 64 bits because a colour uses all 32 bits and the stored number may be negative or
    // above the range of int; CorDeColuna brings it back.
    auto cor = [&](const char* campo, quint32 padrao) {
        const QVariant v = r.value(QLatin1StringView(campo));
        return v.isNull() ? padrao : Informativos::CorDeColuna(v.toLongLong());
    };
    d.Codigo = inteiro("COD_IF", 0);
    d.Detalhe = inteiro("DETALHE_IF", 0);
    // The fallback passed is the member's own initial value, so a NULL column keeps the default of
    // the struct.
    d.Cor = cor("COR_IF", d.Cor);
    d.CorCaixa = cor("COR_CAIXA_IF", d.CorCaixa);
    d.CorFonte = cor("COR_FONT_IF", d.CorFonte);
    d.PosX = real("POSX_IF", 0);
    d.PosY = real("POSY_IF", 0);
    d.CaixaLargura = real("CAIXA_LARGURA_IF", d.CaixaLargura);
    d.CaixaAltura = real("CAIXA_ALTURA_IF", d.CaixaAltura);
    d.Tamanho = real("TAMANHO_IF", d.Tamanho);
    const QVariant curto = r.value(u"TEXTO_CURTO_IF"_s);
    // A text of up to 2000 bytes arrives in the short column and a longer one in the BLOB; a NULL
    // text leaves both null and ends as an empty string. An "é" stored as C3 A9 arrives as two
    // Latin-1 characters, and toLatin1 gives back C3 A9 for decoding.
    d.Texto = Informativos::DecodificarTexto(curto.isNull() ? r.value(u"TEXTO_IF"_s).toByteArray()
                                                            : curto.toString().toLatin1());
    d.Titulo = r.value(u"TITULO_IF"_s).toString();
    d.Alinhamento = inteiro("ALINHAMENTO_IF", 0);
    d.FontSize = inteiro("FONT_SIZE_IF", d.FontSize);
    d.Versao = r.value(u"VERSAO_IF"_s).toString();
    return d;
}

// Shared by the update and the insert, so the names must match the placeholders of both
// statements. The row's code, its detail and its version are left to the callers.
TParametros ParametrosInformativo(const Informativos::TInformativoDados& d)
{
    // Colours go as qint64 because 0xFF000000 is 4278190080, beyond a signed 32-bit number. The
    // text is written as UTF-8 whatever it was read from, so saving an old Windows-1252 row
    // converts it, and a title over TamanhoMaximoTitulo is cut without an error.
    return {
        {u":COR"_s, qint64(d.Cor)},
        {u":COR_CAIXA"_s, qint64(d.CorCaixa)},
        {u":COR_FONT"_s, qint64(d.CorFonte)},
        {u":POSX"_s, d.PosX},
        {u":POSY"_s, d.PosY},
        {u":LARGURA"_s, d.CaixaLargura},
        {u":ALTURA"_s, d.CaixaAltura},
        {u":TAMANHO"_s, d.Tamanho},
        {u":TEXTO"_s, d.Texto.toUtf8()},
        {u":TITULO"_s, d.Titulo.left(Informativos::TamanhoMaximoTitulo)},
        {u":ALINHAMENTO"_s, d.Alinhamento},
        {u":FONT_SIZE"_s, d.FontSize},
    };
}
}  // namespace

namespace Informativos {

// Keeps the low 32 bits, so a colour stored as a negative number comes back whole: -16777216 gives
// 0xFF000000.
quint32 CorDeColuna(qint64 Valor) { return quint32(quint64(Valor) & 0xFFFFFFFFu); }

// UTF-8 is tried first because accented Windows-1252 text rarely forms valid UTF-8: in "café " the
// byte E9 followed by a blank is an error, so the whole text is decoded again as Windows-1252.
// Plain ASCII reads the same both ways.
QString DecodificarTexto(const QByteArray& Bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion happens on this assignment to a QString, so hasError has an answer only after
    // it.
    QString texto = utf8(Bytes);
    if (!utf8.hasError())
        return texto;
    return Cp1252::decode(Bytes);
}

QList<TInformativoDados> Ler(TdmGlobal& Global, int Detalhe)
{
    QList<TInformativoDados> r;
    Global.sqlConn->Leitura([&](QSqlDatabase& db) {
        // Emptied inside the block, so running the block again would not list the rows twice.
        r.clear();
        QSqlQuery q = Consultar(db, SelecaoInformativo + u"WHERE DETALHE_IF = :DETALHE ORDER BY COD_IF"_s,
                                {{u":DETALHE"_s, Detalhe}});
        // The driver describes the columns with statements of its own on every record(): once,
        // then each row's values go into it (a detail may carry thousands of callouts).
        QSqlRecord linha = q.record();
        while (q.next()) {
            // Copies by position, which holds because the record was taken from this same query.
            for (int i = 0; i < linha.count(); ++i)
                linha.setValue(i, q.value(i));
            r.append(DoRegistro(linha));
        }
        q.finish();
    });
    return r;
}

std::optional<TInformativoDados> LerUm(TdmGlobal& Global, int Codigo)
{
    std::optional<TInformativoDados> r;
    Global.sqlConn->Leitura([&](QSqlDatabase& db) {
        QSqlQuery q =
            Consultar(db, SelecaoInformativo + u"WHERE COD_IF = :CODIGO"_s, {{u":CODIGO"_s, Codigo}});
        // With a single row the cost of record() is paid once, so it is taken on the row itself,
        // values included. No row leaves the result empty.
        if (q.next())
            r = DoRegistro(q.record());
        q.finish();
    });
    return r;
}

// The number is taken before any row exists; Criar inserts Dados.Codigo as given, so it has to be
// set by then.
int NovoCodigo(TdmGlobal& Global) { return Global.Generator(u"DETALHE_INFORMATIVO"_s, 1); }

// Versao is the version the caller last read, and the result is the one to keep for the next save.
// Dados.Detalhe is not written, so a save cannot move a callout to another detail.
QString Gravar(TdmGlobal& Global, const TInformativoDados& Dados, const QString& Versao)
{
    QString nova;
    Global.sqlConn->Transacao([&](QSqlDatabase& db) {
        // ENVIAR_ZIVOVERO_IF is copied again from the parent detail on each save; a missing parent
        // or a NULL there gives 'S'.
        nova = Concorrencia::Atualizar(
            db, TabelaInformativo,
            u"COR_IF = :COR, COR_CAIXA_IF = :COR_CAIXA, COR_FONT_IF = :COR_FONT, "
            u"POSX_IF = :POSX, POSY_IF = :POSY, "
            "CAIXA_LARGURA_IF = :LARGURA, CAIXA_ALTURA_IF = :ALTURA, TAMANHO_IF = "
            ":TAMANHO, TEXTO_IF = :TEXTO, "
            "TITULO_IF = {{:TITULO TITULO_IF}}, ALINHAMENTO_IF = :ALINHAMENTO, FONT_SIZE_IF = "
            ":FONT_SIZE, ENVIAR_ZIVOVERO_IF = "
            "COALESCE((SELECT D.ENVIAR_ZIVOVERO_DT FROM DETALHE D WHERE D.COD_DT "
            "= DETALHE_INFORMATIVO.DETALHE_IF), "
            "'S')"_s,
            ParametrosInformativo(Dados), Dados.Codigo, Versao);
    });
    return nova;
}

// The callout is attached to the Detalhe argument; Dados.Detalhe is not used.
QString Criar(TdmGlobal& Global, const TInformativoDados& Dados, int Detalhe)
{
    QString versao;
    Global.sqlConn->Transacao([&](QSqlDatabase& db) {
        // The detail stays until this commits; one removed meanwhile takes no callout.
        Concorrencia::ExigirPai(db, u"DETALHE"_s, u"COD_DT = :DETALHE"_s, {{u":DETALHE"_s, Detalhe}},
                                u"Este detalhe foi removido por outro usuário."_s);
        TParametros p = ParametrosInformativo(Dados);
        p.append({u":CODIGO"_s, Dados.Codigo});
        p.append({u":DETALHE"_s, Detalhe});
        // The detail's code is bound under two names because the statement needs it twice: for the
        // new row's column and in the subquery that reads the parent's flag.
        p.append({u":DONO"_s, Detalhe});
        Executar(db,
                 u"INSERT INTO DETALHE_INFORMATIVO (COD_IF, DETALHE_IF, COR_IF, COR_CAIXA_IF, COR_FONT_IF, "
                 "POSX_IF, POSY_IF, CAIXA_LARGURA_IF, CAIXA_ALTURA_IF, TAMANHO_IF, TEXTO_IF, TITULO_IF, "
                 "ALINHAMENTO_IF, FONT_SIZE_IF, ENVIAR_ZIVOVERO_IF) VALUES (:CODIGO, :DETALHE, :COR, "
                 ":COR_CAIXA, :COR_FONT, :POSX, :POSY, :LARGURA, :ALTURA, :TAMANHO, :TEXTO, {{:TITULO "
                 "TITULO_IF}}, "
                 ":ALINHAMENTO, :FONT_SIZE, COALESCE((SELECT D.ENVIAR_ZIVOVERO_DT FROM DETALHE D WHERE "
                 "D.COD_DT = :DONO), 'S'))"_s,
                 p);
        // Read before the commit, while other connections cannot yet see the row, so the version
        // is that of this insert and not of a later change.
        versao = Concorrencia::VersaoAtual(db, TabelaInformativo, Dados.Codigo).value_or(QString());
    });
    return versao;
}

// The trash copy and the delete share one transaction, so neither stands without the other.
// Returns the number of rows deleted, 0 when the callout was already gone.
int Excluir(TdmGlobal& Global, int Codigo)
{
    int afetadas = 0, guardada = 0;
    Lixeira::TCopia copia(Lixeira::TTipo::Informativo, u"Informativos"_s);
    Global.sqlConn->Transacao([&](QSqlDatabase& db) {
        // Started afresh inside the block, so a repeated run does not add to an earlier copy.
        copia = Lixeira::TCopia(Lixeira::TTipo::Informativo, u"Informativos"_s);
        // Has to come before the DELETE, after which there is no row left to copy.
        Lixeira::CopiarInformativo(db, copia, Codigo);
        afetadas = Executar(db, u"DELETE FROM DETALHE_INFORMATIVO WHERE COD_IF = :CODIGO"_s,
                            {{u":CODIGO"_s, Codigo}});
        guardada = afetadas > 0 && !copia.Vazia() ? copia.Gravar(db, Global) : 0;
        // The notice waits for the commit, so a delete that is rolled back is not announced. The
        // callback holds its own copies of the number and the description, as it may outlive these
        // locals.
        if (guardada)
            Global.sqlConn->AposConfirmar(
                [guardada, d = copia.Descricao] { Lixeira::Avisar({guardada}, d); });
    });
    return afetadas;
}

}  // namespace Informativos

namespace Detalhes360 {

// The detail and its frames are created together, all NumFrames frames starting with the same
// picture and thumbnail; GravarFrame then replaces them one at a time by ID.
int Criar(TdmGlobal& Global, const QString& Produto, const QString& Padronizacao, const QString& Descricao,
          const QByteArray& Thumb, const QByteArray& Imagem)
{
    int codigo = -1;
    Global.sqlConn->Transacao([&](QSqlDatabase& db) {
        codigo = Catalogo::InserirLinhaDetalhe(db, {Produto, Padronizacao, Descricao, u"3"_s, u"N"_s, {}});
        Catalogo::InserirQuadros360(db, codigo,
                                    QList<QPair<QByteArray, QByteArray>>(NumFrames, {Thumb, Imagem}));
    });
    return codigo;
}

// Returns at most NumFrames frames, and fewer when the table holds fewer, so callers must not
// count on a full turn. Ordering by ID after COLUNA keeps the order fixed when two rows share a
// column.
QList<TFrame360Dados> LerFrames(TdmGlobal& Global, int Detalhe)
{
    QList<TFrame360Dados> r;
    Global.sqlConn->Leitura([&](QSqlDatabase& db) {
        r.clear();
        QSqlQuery q =
            Consultar(db,
                      u"SELECT ID, COLUNA, IMAGEM, THUMB FROM DETALHE360 WHERE DETALHE = :DETALHE AND "
                      "LINHA = 1 ORDER BY COLUNA, ID"_s,
                      {{u":DETALHE"_s, Detalhe}});
        // The size is tested first, so no row is fetched beyond the last one wanted.
        while (r.size() < NumFrames && q.next()) {
            TFrame360Dados f;
            // Values are read by position and must follow the order of the SELECT list.
            f.ID = q.value(0).toInt();
            f.Coluna = q.value(1).toInt();
            f.Imagem = q.value(2).toByteArray();
            f.Thumb = q.value(3).toByteArray();
            r.append(std::move(f));
        }
        q.finish();
    });
    return r;
}

void GravarFrame(TdmGlobal& Global, int ID, const QByteArray& Imagem, const QByteArray& Thumb)
{
    Global.sqlConn->Transacao([&](QSqlDatabase& db) {
        // An UPDATE on an ID that no longer exists is no SQL error and just touches 0 rows, so the
        // count is handed on with the message for a removed detail.
        Concorrencia::ExigirLinhas(
            Executar(db, u"UPDATE DETALHE360 SET IMAGEM = :IMAGEM, THUMB = :THUMB WHERE ID = :CODIGO"_s,
                     {{u":IMAGEM"_s, Imagem}, {u":THUMB"_s, Thumb}, {u":CODIGO"_s, ID}}),
            u"Este detalhe 360º foi removido por outro usuário."_s);
    });
}

}  // namespace Detalhes360
