/*
 * Stores and reads the rows of DETALHE, with the callouts and 360 frames that hang from them.
 * Functions that take a TdmGlobal and write open their own transaction; those that take a
 * QSqlDatabase run in the caller's, so several inserts can share one. Edits of description and
 * visibility carry the version the caller last read, while picture and video writes only need the
 * row to exist. Every one of those four answers a fresh version, which the caller should hand to
 * its next checked edit.
 */
#include "uCatalogoDetalhes.h"

#include "uConcorrencia.h"
#include "uDmGLobal.h"
#include "uLixeira.h"

#include <QSqlQuery>
#include <QVariant>

using namespace Qt::Literals::StringLiterals;

namespace {

QSqlQuery Preparar(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    // prepare runs as the argument, so Verificar gets its outcome before a value is bound or the
    // statement runs.
    TKvConnection::Verificar(q, q.prepare(sql));
    return q;
}

void Executar(QSqlQuery& q) { TKvConnection::Executar(q); }

// Key column, change-stamp column and the messages for a row gone or changed, in one place, so
// checked and unchecked writes read their version from the same column.
const Concorrencia::TTabela TabelaDetalhe{
    u"DETALHE"_s, u"COD_DT"_s, u"DT_ALTER_DT"_s, Catalogo::DetalheRemovido,
    u"Este detalhe foi alterado por outro usuário depois que você o abriu."_s};

// One statement with its parameters in a transaction of its own, on a row that must still be there;
// answers the row's new version.
QString GravarNoDetalhe(TdmGlobal& Global, const QString& sql,
                        const QList<QPair<QString, QVariant>>& parametros, int Codigo)
{
    QString versao;
    Global.sqlConn->Transacao([&](QSqlDatabase& db) {
        // An UPDATE that matches no row is not an SQL error; the row count is what reveals that
        // the detail is gone.
        Concorrencia::ExigirLinhas(Concorrencia::Executar(db, sql, parametros), Catalogo::DetalheRemovido);
        // Read after the write and before the commit, while this transaction still holds the row,
        // so the answer cannot be the version of another user's later write.
        versao = Concorrencia::VersaoAtual(db, TabelaDetalhe, Codigo).value_or(QString());
    });
    return versao;
}

QVariant Blob(const QByteArray& b)
{
    // Null and zero-length arrays both bind as a typed NULL. The coverage statements test
    // IMAGEM_DT IS NOT NULL, so a zero-length blob stored here would count as a picture.
    return b.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(b);
}

}  // namespace

namespace Catalogo {

QList<TDetalheLinha> ListarDetalhes(TdmGlobal& Global, const QString& Produto, const QString& Padronizacao)
{
    TKvQuery& q = Global.sqlDetalhes;
    // The query object is shared through Global and may still be open from an earlier call, so it
    // is closed before its parameters change.
    q.Close();
    q.SetParam(u"PRODUTO"_s, Produto);
    q.SetParam(u"PADRON"_s, Padronizacao);
    q.Open();
    QList<TDetalheLinha> linhas;
    linhas.reserve(q.RecordCount());
    for (q.First(); !q.Eof(); q.Next()) {
        TDetalheLinha l;
        l.Codigo = q.AsInteger(u"COD_DT"_s);
        l.Produto = q.AsString(u"PROD_DT"_s);
        l.Padronizacao = q.AsString(u"PADRONIZ_DT"_s);
        l.Descricao = q.AsString(u"DESCRICAO_DT"_s);
        l.Exibir = q.AsString(u"TODAS_PADRONIZACOES_DT"_s);
        l.Tipo = q.AsString(u"TIPO_DT"_s).trimmed();
        l.Thumb = q.AsBytes(u"THUMB_DT"_s);
        linhas.append(l);
    }
    q.Close();
    return linhas;
}

TDetalheMidia MidiaDetalhe(TdmGlobal& Global, int Codigo)
{
    // Whether it has callouts comes along, so that a detail without any needs no second query.
    // The row's text, flag and version come along: what the window edits is what is stored now.
    TKvQuery q(Global.sqlConn,
               u"SELECT IMAGEM_DT, EXTENSAO_DT, {{DESCRICAO_DT}}, TODAS_PADRONIZACOES_DT, "_s +
                   Concorrencia::Versao(u"DT_ALTER_DT"_s) +
                   u" AS VERSAO_DT, IIF(EXISTS(SELECT 1 FROM DETALHE_INFORMATIVO I "
                   "WHERE I.DETALHE_IF = D.COD_DT), 1, 0) AS INFORMATIVOS FROM DETALHE D "
                   "WHERE COD_DT=:CODIGO"_s);
    q.SetParam(u"CODIGO"_s, Codigo);
    q.Open();
    TDetalheMidia m;
    // Without a row the defaults stay, and Encontrado = false is what tells a missing detail from
    // one with no picture.
    if (!q.IsEmpty()) {
        m.Encontrado = true;
        // NULL leaves Bytes null, while a stored blob of zero length must come out empty but not
        // null. AsBytes may give a null array for the latter, hence the replacement by
        // QByteArray(""), which is not null.
        if (!q.IsNull(u"IMAGEM_DT"_s)) {
            m.Bytes = q.AsBytes(u"IMAGEM_DT"_s);
            if (m.Bytes.isNull())
                m.Bytes = QByteArray("");
        }
        m.Extensao = q.AsString(u"EXTENSAO_DT"_s).trimmed();
        m.Descricao = q.AsString(u"DESCRICAO_DT"_s);
        m.Exibir = q.AsString(u"TODAS_PADRONIZACOES_DT"_s);
        m.Versao = q.AsString(u"VERSAO_DT"_s);
        m.TemInformativos = q.AsInteger(u"INFORMATIVOS"_s) != 0;
    }
    q.Close();
    return m;
}

int InserirLinhaDetalhe(QSqlDatabase& db, const TDetalheNovo& d)
{
    // Code and server time come from one single-row SELECT. Firebird does not roll generators
    // back, so an insert that fails afterwards leaves a gap in the codes.
    QSqlQuery g =
        Preparar(db, u"SELECT GEN_ID(DETALHE,1) AS CODIGO, CURRENT_TIMESTAMP AS AGORA FROM RDB$DATABASE"_s);
    Executar(g);
    if (!g.next())
        throw TErroBanco(u"A sequência DETALHE não respondeu."_s);
    const int codigo = g.value(0).toInt();
    const QVariant agora = g.value(1);
    // Both values are copied out before this line, since finish releases the result and the row
    // can't be read after it.
    g.finish();
    // AGORA goes into DT_ALTER_DT, the column TabelaDetalhe uses as version, so the row can be
    // edited with a check from the start. A description of 120 characters is stored as its first
    // 100.
    Concorrencia::Executar(
        db,
        u"INSERT INTO DETALHE (COD_DT, PROD_DT, PADRONIZ_DT, DESCRICAO_DT, TODAS_PADRONIZACOES_DT, "
        "DT_ALTER_DT, ENVIAR_ZIVOVERO_DT, RESOLUCAO_DT, TIPO_DT, THUMB_DT) VALUES (:CODIGO, :PRODUTO, "
        ":PADRON, {{:DESCRICAO DESCRICAO_DT}}, :EXIBIR, :AGORA, 'S', 1, :TIPO, :THUMB)"_s,
        {{u":CODIGO"_s, codigo},
         {u":PRODUTO"_s, d.Produto},
         {u":PADRON"_s, d.Padronizacao},
         {u":DESCRICAO"_s, d.Descricao.left(TamanhoDescricaoDetalhe)},
         {u":EXIBIR"_s, d.Exibir},
         {u":AGORA"_s, agora},
         {u":TIPO"_s, d.Tipo},
         {u":THUMB"_s, Blob(d.Thumb)}});
    return codigo;
}

void InserirQuadros360(QSqlDatabase& db, int Detalhe, const QList<QPair<QByteArray, QByteArray>>& Quadros)
{
    // Columns count from 1 and the list from 0: three frames go to columns 1, 2 and 3 from
    // Quadros[0] to Quadros[2]. An empty list inserts nothing.
    for (int coluna = 1; coluna <= Quadros.size(); ++coluna)
        Concorrencia::Executar(db,
                               u"INSERT INTO DETALHE360 (ID, DETALHE, LINHA, COLUNA, THUMB, IMAGEM) VALUES "
                               "(GEN_ID(DETALHE360, 1), :DETALHE, 1, :COLUNA, :THUMB, :IMAGEM)"_s,
                               {{u":DETALHE"_s, Detalhe},
                                {u":COLUNA"_s, coluna},
                                {u":THUMB"_s, Quadros[coluna - 1].first},
                                {u":IMAGEM"_s, Quadros[coluna - 1].second}});
}

int InserirDetalhe(TdmGlobal& Global, const QString& Produto, const QString& Padronizacao,
                   const QString& Descricao, const QString& Tipo, const QString& Exibir,
                   const QByteArray& Thumb)
{
    int codigo = -1;
    Global.sqlConn->Transacao([&](QSqlDatabase& db) {
        // The fields are filled by position and five of them are QString, so a change of order in
        // TDetalheNovo would still compile and store values in the wrong columns.
        codigo = InserirLinhaDetalhe(db, {Produto, Padronizacao, Descricao, Tipo, Exibir, Thumb});
    });
    return codigo;
}

QString GravarDescricaoDetalhe(TdmGlobal& Global, int Codigo, const QString& Descricao, const QString& Versao)
{
    QString nova;
    Global.sqlConn->Transacao([&](QSqlDatabase& db) {
        nova = Concorrencia::Atualizar(db, TabelaDetalhe, u"DESCRICAO_DT={{:DESCRICAO DESCRICAO_DT}}"_s,
                                       {{u":DESCRICAO"_s, Descricao.left(TamanhoDescricaoDetalhe)}}, Codigo,
                                       Versao);
    });
    return nova;
}

QString GravarExibicaoDetalhe(TdmGlobal& Global, int Codigo, const QString& Exibir, const QString& Versao)
{
    QString nova;
    Global.sqlConn->Transacao([&](QSqlDatabase& db) {
        // Same check as the description, on the same stamp: when one edit follows the other, the
        // second must carry the version the first one returned.
        nova = Concorrencia::Atualizar(db, TabelaDetalhe, u"TODAS_PADRONIZACOES_DT=:EXIBIR"_s,
                                       {{u":EXIBIR"_s, Exibir}}, Codigo, Versao);
    });
    return nova;
}

QString GravarImagemDetalhe(TdmGlobal& Global, int Codigo, const QByteArray& Imagem, const QByteArray& Thumb)
{
    // No version is compared, so the last picture written wins. Both columns are set together; an
    // empty Thumb clears the old thumbnail to NULL.
    return GravarNoDetalhe(
        Global, u"UPDATE DETALHE SET IMAGEM_DT=:IMAGEM, THUMB_DT=:THUMB WHERE COD_DT=:CODIGO"_s,
        {{u":IMAGEM"_s, Blob(Imagem)}, {u":THUMB"_s, Blob(Thumb)}, {u":CODIGO"_s, Codigo}}, Codigo);
}

QString GravarVideoDetalhe(TdmGlobal& Global, int Codigo, const QByteArray& Video, const QString& Extensao)
{
    // THUMB_DT is left as it is. The extension is cut to five characters, dot included: ".mpeg4"
    // would be stored as ".mpeg".
    return GravarNoDetalhe(
        Global, u"UPDATE DETALHE SET IMAGEM_DT=:IMAGEM, EXTENSAO_DT=:EXTENSAO WHERE COD_DT=:CODIGO"_s,
        {{u":IMAGEM"_s, Blob(Video)}, {u":EXTENSAO"_s, Extensao.left(5)}, {u":CODIGO"_s, Codigo}}, Codigo);
}

void ExcluirDetalhe(TdmGlobal& Global, int Codigo)
{
    // A detail someone else removed already: said, and nothing else is touched.
    int guardada = 0;
    Lixeira::TCopia copia(Lixeira::TTipo::Detalhe, u"Detalhes"_s);
    Global.sqlConn->Transacao([&](QSqlDatabase& db) {
        // Starts again from an empty copy each time the body runs, so nothing gathered by an
        // earlier run can be stored.
        copia = Lixeira::TCopia(Lixeira::TTipo::Detalhe, u"Detalhes"_s);
        // Must come before the deletes, which take away the rows it copies.
        Lixeira::CopiarDetalhe(db, copia, Codigo);
        const QList<QPair<QString, QVariant>> p{{u":CODIGO"_s, Codigo}};
        Concorrencia::ExigirLinhas(
            Concorrencia::Executar(db, u"DELETE FROM DETALHE WHERE COD_DT=:CODIGO"_s, p), DetalheRemovido);
        Concorrencia::Executar(db, u"DELETE FROM DETALHE_INFORMATIVO WHERE DETALHE_IF=:CODIGO"_s, p);
        Concorrencia::Executar(db, u"DELETE FROM DETALHE360 WHERE DETALHE=:CODIGO"_s, p);
        // Stored in the same transaction as the deletes, so the copy and the removal are kept or
        // undone together.
        guardada = copia.Gravar(db, Global);
        // The number and the description are captured by value, so the callback does not depend on
        // copia or guardada still being alive.
        Global.sqlConn->AposConfirmar([guardada, d = copia.Descricao] { Lixeira::Avisar({guardada}, d); });
    });
}

}  // namespace Catalogo
