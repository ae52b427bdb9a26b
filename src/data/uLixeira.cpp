#include "uLixeira.h"

#include "uConcorrencia.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uIniFile.h"

#include <QDataStream>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>
#include <atomic>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace Lixeira {
namespace {
using TParametros = QList<QPair<QString, QVariant>>;

// How each table a removal takes is known: the columns that identify a row (each list must stay
// unique: a restore finding one taken restores nothing), the parent a row hangs under and how
// the user reads a row's name.
struct TRelacao {
    QString Tabela;          // parent table
    QStringList Filho, Pai;  // child columns -> parent columns
};
struct TTabelaLixeira {
    QString Tabela;
    QChar Banco;
    QList<QStringList> Chaves;  // unique column sets; the first is the identity
    std::optional<TRelacao> Pai;
};

const QList<TTabelaLixeira>& Tabelas()
{
    static const QList<TTabelaLixeira> t{
        {u"PRODUTO"_s, u'C', {{u"COD_PR"_s}}, std::nullopt},
        {u"PADRONIZ_PRODUTO"_s,
         u'C',
         {{u"PRODUTO_PP"_s, u"PADRONIZ_PP"_s}, {u"COD_PP"_s}},
         TRelacao{u"PRODUTO"_s, {u"PRODUTO_PP"_s}, {u"COD_PR"_s}}},
        {u"DETALHE"_s,
         u'C',
         {{u"COD_DT"_s}},
         TRelacao{
             u"PADRONIZ_PRODUTO"_s, {u"PROD_DT"_s, u"PADRONIZ_DT"_s}, {u"PRODUTO_PP"_s, u"PADRONIZ_PP"_s}}},
        {u"DETALHE_INFORMATIVO"_s,
         u'C',
         {{u"COD_IF"_s}},
         TRelacao{u"DETALHE"_s, {u"DETALHE_IF"_s}, {u"COD_DT"_s}}},
        {u"DETALHE360"_s, u'C', {{u"ID"_s}}, TRelacao{u"DETALHE"_s, {u"DETALHE"_s}, {u"COD_DT"_s}}},
        {u"MARKETING"_s, u'C', {{u"COD_MK"_s}}, std::nullopt},
        {u"PADRONIZ_GRADE"_s, u'E', {{u"COD_PG"_s}}, std::nullopt},
        {u"PADRONIZ_GRADE_NUMERO"_s,
         u'E',
         {{u"GRADE_GN"_s, u"ORDEM_GN"_s, u"NUMERO_GN"_s}},
         TRelacao{u"PADRONIZ_GRADE"_s, {u"GRADE_GN"_s}, {u"COD_PG"_s}}},
    };
    return t;
}

const TTabelaLixeira& Tabela(const QString& Nome)
{
    for (const TTabelaLixeira& t : Tabelas())
        if (t.Tabela == Nome)
            return t;
    throw TErroBanco(u"A lixeira não conhece a tabela %1."_s.arg(Nome));
}

// Column names come from the database's own field list; only plain names go into a statement.
const QString& Identificador(const QString& Nome)
{
    static const QRegularExpression simples(u"^[A-Z][A-Z0-9_$]{0,62}$"_s);
    if (!simples.match(Nome).hasMatch())
        throw TErroBanco(u"A coluna \"%1\" não pode ser guardada na lixeira."_s.arg(Nome));
    return Nome;
}

QString SemBrancosFinais(QString s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ')
        --n;
    s.truncate(n);
    return s;
}

QString Maiuscula(QString s)
{
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    return s;
}

// Whether a column belongs to one of the table's keys.
bool ChaveDe(const TTabelaLixeira& t, const QString& Coluna)
{
    return std::any_of(t.Chaves.cbegin(), t.Chaves.cend(),
                       [&](const QStringList& k) { return k.contains(Coluna); });
}

// A value as the user and the identity text read it (CHAR padding dropped).
QString Texto(const QVariant& v) { return v.isNull() ? QString() : SemBrancosFinais(v.toString()); }

QString Identidade(const TLinha& l)
{
    QStringList partes;
    for (const QString& c : Tabela(l.Tabela).Chaves.first())
        partes << Texto(l.Valor(c));
    return partes.join(u'/');
}

QSqlQuery Preparar(QSqlDatabase& db, const QString& sql, const TParametros& p)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    TKvConnection::Verificar(q, q.prepare(sql));
    for (const auto& [nome, valor] : p)
        q.bindValue(nome, valor);
    TKvConnection::Executar(q);
    return q;
}

constexpr quint32 Assinatura = 0x47564C58;  // the serialized row's format

QByteArray Serializar(const TLinha& l)
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_4);
    s << Assinatura << qint32(l.Valores.size());
    for (const auto& [nome, valor] : l.Valores)
        s << nome << valor.metaType().id() << valor.isNull() << valor;
    return b;
}

TLinha Desserializar(const QByteArray& b)
{
    TLinha l;
    QDataStream s(b);
    s.setVersion(QDataStream::Qt_6_4);
    quint32 assinatura = 0;
    qint32 n = 0;
    s >> assinatura >> n;
    if (assinatura != Assinatura || n < 0 || n > 4096)
        throw TErroBanco(u"Uma linha guardada na lixeira está ilegível."_s);
    for (qint32 i = 0; i < n; ++i) {
        QString nome;
        int tipo = 0;
        bool nulo = false;
        QVariant valor;
        s >> nome >> tipo >> nulo >> valor;
        if (nulo)
            valor = QVariant(QMetaType(tipo));
        l.Valores.append({nome, valor});
    }
    if (s.status() != QDataStream::Ok)
        throw TErroBanco(u"Uma linha guardada na lixeira está ilegível."_s);
    return l;
}

// The user's words for a row: "o detalhe 12", "a padronização SC1001 / 070".
QString NomeLinha(const TLinha& l)
{
    const auto v = [&](const char* c) { return Texto(l.Valor(QString::fromLatin1(c))); };
    if (l.Tabela == u"PRODUTO"_s)
        return u"o produto %1"_s.arg(v("COD_PR"));
    if (l.Tabela == u"PADRONIZ_PRODUTO"_s)
        return u"a padronização %1 / %2"_s.arg(v("PRODUTO_PP"), v("PADRONIZ_PP"));
    if (l.Tabela == u"DETALHE"_s)
        return u"o detalhe %1 (código %2)"_s.arg(
            v("DESCRICAO_DT").isEmpty() ? u"sem descrição"_s : u"'%1'"_s.arg(v("DESCRICAO_DT")), v("COD_DT"));
    if (l.Tabela == u"DETALHE_INFORMATIVO"_s)
        return u"o informativo de código %1"_s.arg(v("COD_IF"));
    if (l.Tabela == u"DETALHE360"_s)
        return u"o quadro %1 do 360 (código %2)"_s.arg(v("COLUNA"), v("ID"));
    if (l.Tabela == u"MARKETING"_s)
        return u"o item de marketing de código %1"_s.arg(v("COD_MK"));
    if (l.Tabela == u"PADRONIZ_GRADE"_s)
        return u"a caixa de código %1"_s.arg(v("COD_PG"));
    if (l.Tabela == u"PADRONIZ_GRADE_NUMERO"_s)
        return u"a grade %1 da caixa %2"_s.arg(v("ORDEM_GN"), v("GRADE_GN"));
    return l.Tabela;
}

QString NomePai(const TRelacao& r, const TLinha& filho)
{
    TLinha pai;
    pai.Tabela = r.Tabela;
    for (int i = 0; i < r.Pai.size(); ++i)
        pai.Valores.append({r.Pai[i], filho.Valor(r.Filho[i])});
    if (r.Tabela == u"DETALHE"_s)
        return u"o detalhe de código %1"_s.arg(Texto(filho.Valor(r.Filho[0])));
    return NomeLinha(pai);
}

// Whether a row with these column values is in the table now.
bool Existe(QSqlDatabase& db, const QString& T, const QStringList& Colunas, const QList<QVariant>& Valores)
{
    QStringList cond;
    TParametros p;
    for (int i = 0; i < Colunas.size(); ++i) {
        if (Valores[i].isNull()) {
            cond << u"%1 IS NULL"_s.arg(Identificador(Colunas[i]));
            continue;
        }
        cond << u"%1 = :P%2"_s.arg(Identificador(Colunas[i])).arg(i);
        p.append({u":P%1"_s.arg(i), Valores[i]});
    }
    QSqlQuery q = Preparar(db, u"SELECT 1 FROM %1 WHERE %2"_s.arg(T, cond.join(u" AND "_s)), p);
    const bool r = q.next();
    q.finish();
    return r;
}

QList<QVariant> ValoresDe(const TLinha& l, const QStringList& Colunas)
{
    QList<QVariant> r;
    for (const QString& c : Colunas)
        r << l.Valor(c);
    return r;
}

// The entry row locked until the transaction ends; Removido when it is gone.
void TravarEntrada(QSqlDatabase& db, int Codigo)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    TKvConnection::Verificar(q, q.prepare(u"SELECT COD_LX FROM LIXEIRA WHERE COD_LX = :C WITH LOCK"_s));
    q.bindValue(u":C"_s, Codigo);
    const bool achou = TKvConnection::Executar(q, true);
    q.finish();
    if (!achou)
        throw TErroBanco(u"Esta remoção já não está na lixeira: outro usuário a restaurou ou a excluiu "
                         "definitivamente."_s,
                         TTipoErroBanco::Removido);
}

QList<TLinha> LerLinhas(QSqlDatabase& db, int Codigo)
{
    QList<TLinha> r;
    QSqlQuery q =
        Preparar(db,
                 u"SELECT BANCO_LL, TABELA_LL, MODO_LL, DADOS_LL FROM LIXEIRA_LINHA WHERE LIXEIRA_LL = :C "
                 "ORDER BY ORDEM_LL"_s,
                 {{u":C"_s, Codigo}});
    while (q.next()) {
        TLinha l = Desserializar(q.value(3).toByteArray());
        l.Banco = Texto(q.value(0)).isEmpty() ? u'C' : Texto(q.value(0)).at(0);
        l.Tabela = Texto(q.value(1));
        l.Modo = Texto(q.value(2)).isEmpty() ? u'I' : Texto(q.value(2)).at(0);
        r.append(l);
    }
    q.finish();
    return r;
}

// The newest entries (other than Exceto) holding a row of Tabela with this identity.
QList<int> EntradasCom(QSqlDatabase& db, const QString& T, const QString& Ident, const QSet<int>& Exceto)
{
    QList<int> r;
    QSqlQuery q =
        Preparar(db,
                 u"SELECT L.LIXEIRA_LL FROM LIXEIRA_LINHA L JOIN LIXEIRA E ON E.COD_LX = L.LIXEIRA_LL "
                 "WHERE L.TABELA_LL = :T AND L.IDENT_LL = :I AND L.MODO_LL = 'I' "
                 "ORDER BY E.QUANDO_LX DESC, E.COD_LX DESC"_s,
                 {{u":T"_s, T}, {u":I"_s, Ident}});
    while (q.next()) {
        const int c = q.value(0).toInt();
        if (!Exceto.contains(c) && !r.contains(c))
            r.append(c);
    }
    q.finish();
    return r;
}

// The rows of several entries go back in one pass: the checks run over all of them first, so a
// parent coming back in the same restore counts as present.
struct TRestauracao {
    QList<int> Entradas;
    QList<TLinha> Linhas;
};

// Every key free and every parent present (or coming back); throws otherwise.
void Conferir(QSqlDatabase& cat, QSqlDatabase* erp, const TRestauracao& R, bool ComPais, QList<int>* Faltam)
{
    QSet<QString> voltando;
    for (const TLinha& l : R.Linhas)
        if (l.Modo == u'I')
            voltando.insert(l.Tabela + u'|' + Identidade(l));
    const auto banco = [&](QChar b) -> QSqlDatabase& {
        if (b == u'E') {
            if (!erp)
                throw TErroBanco(u"Esta remoção é de uma caixa do ERP, que não está conectado."_s);
            return *erp;
        }
        return cat;
    };
    QSet<int> ja(R.Entradas.cbegin(), R.Entradas.cend());
    for (const TLinha& l : R.Linhas) {
        const TTabelaLixeira& t = Tabela(l.Tabela);
        QSqlDatabase& db = banco(l.Banco);
        if (l.Modo == u'A') {
            // Written back onto its row: the row must be there, without what is written back.
            const QStringList chave = t.Chaves.first();
            if (!Existe(db, l.Tabela, chave, ValoresDe(l, chave))) {
                const QList<int> com = EntradasCom(cat, l.Tabela, Identidade(l), ja);
                if (Faltam && ComPais && !com.isEmpty()) {
                    Faltam->append(com.first());
                    continue;
                }
                throw TFaltaPai(Maiuscula(u"%1 não existe mais: foi removida depois. "_s.arg(NomeLinha(l))) +
                                    (com.isEmpty()
                                         ? u"Ela também não está na lixeira; esta remoção não pode ser "
                                           "restaurada."_s
                                         : u"Ela está na lixeira e pode ser restaurada junto."_s),
                                com);
            }
            // What comes back must not have been replaced meanwhile (a new photo stays).
            QStringList ocupadas;
            TParametros p;
            for (const auto& [nome, valor] : l.Valores)
                if (!ChaveDe(t, nome))
                    ocupadas << u"%1 IS NOT NULL"_s.arg(Identificador(nome));
            if (!ocupadas.isEmpty()) {
                QStringList cond;
                for (int i = 0; i < chave.size(); ++i) {
                    cond << u"%1 = :K%2"_s.arg(Identificador(chave[i])).arg(i);
                    p.append({u":K%1"_s.arg(i), l.Valor(chave[i])});
                }
                QSqlQuery q = Preparar(db,
                                       u"SELECT 1 FROM %1 WHERE %2 AND (%3)"_s.arg(
                                           l.Tabela, cond.join(u" AND "_s), ocupadas.join(u" OR "_s)),
                                       p);
                const bool tem = q.next();
                q.finish();
                if (tem)
                    throw TErroBanco(
                        u"Nada foi restaurado: %1 recebeu outra foto depois da remoção."_s.arg(NomeLinha(l)),
                        TTipoErroBanco::Duplicado);
            }
            continue;
        }
        for (const QStringList& chave : t.Chaves)
            if (Existe(db, l.Tabela, chave, ValoresDe(l, chave)))
                throw TErroBanco(
                    u"Nada foi restaurado: %1 já existe de novo (criado depois da remoção)."_s.arg(
                        NomeLinha(l)),
                    TTipoErroBanco::Duplicado);
        if (!t.Pai)
            continue;
        const TRelacao& r = *t.Pai;
        QStringList ident;
        for (const QString& c : r.Filho)
            ident << Texto(l.Valor(c));
        if (voltando.contains(r.Tabela + u'|' + ident.join(u'/')))
            continue;
        if (Existe(db, r.Tabela, r.Pai, ValoresDe(l, r.Filho)))
            continue;
        const QList<int> com = EntradasCom(cat, r.Tabela, ident.join(u'/'), ja);
        if (Faltam && ComPais && !com.isEmpty()) {
            Faltam->append(com.first());
            continue;
        }
        const QString msg = Maiuscula(u"%1 não existe mais: foi removido depois. "_s.arg(NomePai(r, l)));
        throw TFaltaPai(com.isEmpty()
                            ? msg + u"Ele também não está na lixeira; esta remoção não pode ser restaurada."_s
                            : msg + u"Ele está na lixeira e pode ser restaurado junto."_s,
                        com);
    }
}

void Inserir(QSqlDatabase& db, const TLinha& l)
{
    QStringList colunas, marcas;
    TParametros p;
    int i = 0;
    for (const auto& [nome, valor] : l.Valores) {
        colunas << Identificador(nome);
        marcas << u":V%1"_s.arg(i);
        p.append({u":V%1"_s.arg(i), valor});
        ++i;
    }
    Concorrencia::Executar(
        db, u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(l.Tabela, colunas.join(u", "_s), marcas.join(u", "_s)),
        p);
}

void Reescrever(QSqlDatabase& db, const TLinha& l)
{
    const TTabelaLixeira& t = Tabela(l.Tabela);
    const QStringList chave = t.Chaves.first();
    QStringList sets, cond;
    TParametros p;
    int i = 0;
    for (const auto& [nome, valor] : l.Valores) {
        if (ChaveDe(t, nome) && !chave.contains(nome))
            continue;
        const QString m = u":V%1"_s.arg(i++);
        p.append({m, valor});
        (chave.contains(nome) ? cond : sets) << u"%1 = %2"_s.arg(Identificador(nome), m);
    }
    Concorrencia::Executar(
        db, u"UPDATE %1 SET %2 WHERE %3"_s.arg(l.Tabela, sets.join(u", "_s), cond.join(u" AND "_s)), p);
}

std::atomic<int> gInstancia{0};
}  // namespace

QString CodigoTipo(TTipo Tipo)
{
    switch (Tipo) {
    case TTipo::Produto:
        return u"PRODUTO"_s;
    case TTipo::Padronizacao:
        return u"PADRONIZACAO"_s;
    case TTipo::Foto:
        return u"FOTO"_s;
    case TTipo::Detalhe:
        return u"DETALHE"_s;
    case TTipo::Informativo:
        return u"INFORMATIVO"_s;
    case TTipo::Marketing:
        return u"MARKETING"_s;
    case TTipo::Caixa:
        return u"CAIXA"_s;
    }
    return {};
}

QString NomeTipo(TTipo Tipo)
{
    switch (Tipo) {
    case TTipo::Produto:
        return u"Produto"_s;
    case TTipo::Padronizacao:
        return u"Padronização"_s;
    case TTipo::Foto:
        return u"Foto"_s;
    case TTipo::Detalhe:
        return u"Detalhe"_s;
    case TTipo::Informativo:
        return u"Informativo"_s;
    case TTipo::Marketing:
        return u"Marketing"_s;
    case TTipo::Caixa:
        return u"Caixa"_s;
    }
    return {};
}

QString NomeTipo(const QString& Codigo)
{
    for (TTipo t : Tipos())
        if (CodigoTipo(t) == Codigo)
            return NomeTipo(t);
    return Codigo;
}

QList<TTipo> Tipos()
{
    return {TTipo::Produto,     TTipo::Padronizacao, TTipo::Foto, TTipo::Detalhe,
            TTipo::Informativo, TTipo::Marketing,    TTipo::Caixa};
}

QVariant TLinha::Valor(const QString& Coluna) const
{
    for (const auto& [nome, valor] : Valores)
        if (nome == Coluna)
            return valor;
    return {};
}

TCopia::TCopia(TTipo Tipo, QString Origem) : FTipo(Tipo), FOrigem(std::move(Origem)) {}

void TCopia::Ler(QSqlDatabase& db, const QString& T, const QString& Where, const TParametros& Parametros,
                 QChar Banco, const QStringList& Colunas, QChar Modo)
{
    Tabela(T);
    QStringList lista;
    for (const QString& c : Colunas)
        lista << Identificador(c);
    QSqlQuery q = Preparar(
        db, u"SELECT %1 FROM %2 WHERE %3"_s.arg(lista.isEmpty() ? u"*"_s : lista.join(u", "_s), T, Where),
        Parametros);
    while (q.next()) {
        const QSqlRecord r = q.record();
        TLinha l;
        l.Banco = Banco;
        l.Tabela = T;
        l.Modo = Modo;
        for (int i = 0; i < r.count(); ++i) {
            QVariant v = r.value(i);
            if (r.isNull(i))
                v = QVariant(r.field(i).metaType());
            l.Valores.append({Identificador(r.fieldName(i)), v});
        }
        FLinhas.append(l);
    }
    q.finish();
}

int TCopia::Gravar(QSqlDatabase& db, TdmGlobal& Global) const
{
    int codigo = 0;
    {
        QSqlQuery q = Preparar(db, u"SELECT GEN_ID(LIXEIRA, 1) FROM RDB$DATABASE"_s, {});
        if (!q.next())
            throw TErroBanco(u"A sequência LIXEIRA não respondeu."_s);
        codigo = q.value(0).toInt();
        q.finish();
    }
    const QString onde = FOrigem.isEmpty() ? QSysInfo::machineHostName()
                                           : u"%1 — %2"_s.arg(FOrigem, QSysInfo::machineHostName());
    Concorrencia::Executar(db,
                           u"INSERT INTO LIXEIRA (COD_LX, QUANDO_LX, USUARIO_LX, TIPO_LX, REFERENCIA_LX, "
                           "DESCRICAO_LX, ORIGEM_LX) VALUES (:C, CURRENT_TIMESTAMP, :U, :T, :R, :D, :O)"_s,
                           {{u":C"_s, codigo},
                            {u":U"_s, Usuario(Global).left(30)},
                            {u":T"_s, CodigoTipo(FTipo)},
                            {u":R"_s, Referencia.left(30)},
                            {u":D"_s, Descricao.left(250)},
                            {u":O"_s, onde.left(120)}});
    int ordem = 0;
    for (const TLinha& l : FLinhas)
        Concorrencia::Executar(
            db,
            u"INSERT INTO LIXEIRA_LINHA (LIXEIRA_LL, ORDEM_LL, BANCO_LL, TABELA_LL, MODO_LL, "
            "IDENT_LL, DADOS_LL) VALUES (:C, :O, :B, :T, :M, :I, :D)"_s,
            {{u":C"_s, codigo},
             {u":O"_s, ++ordem},
             {u":B"_s, QString(l.Banco)},
             {u":T"_s, l.Tabela},
             {u":M"_s, QString(l.Modo)},
             {u":I"_s, Identidade(l).left(120)},
             {u":D"_s, Serializar(l)}});
    return codigo;
}

TAvisos& Avisos()
{
    static TAvisos a;
    return a;
}

void Avisar(const QList<int>& Codigos, const QString& Texto)
{
    if (!Codigos.isEmpty())
        emit Avisos().Guardadas(Codigos, Texto);
}

QString Usuario(TdmGlobal& Global)
{
    TKvQuery& l = Global.sqlLogin;
    if (l.Active() && !l.IsEmpty()) {
        l.First();
        const QString nome = SemBrancosFinais(l.AsString(u"NOME_US"_s));
        if (!nome.isEmpty())
            return nome;
    }
    QString sistema = qEnvironmentVariable("USER");
    if (sistema.isEmpty())
        sistema = qEnvironmentVariable("USERNAME");
    return sistema.isEmpty() ? u"(desconhecido)"_s : sistema;
}

QList<TEntrada> Entradas(TdmGlobal& Global, const QString& Tipo, const QString& Referencia)
{
    TKvQuery q(
        Global.sqlConn,
        u"SELECT E.COD_LX, E.QUANDO_LX, E.USUARIO_LX, E.TIPO_LX, E.REFERENCIA_LX, E.DESCRICAO_LX, "
        "E.ORIGEM_LX, (SELECT COUNT(*) FROM LIXEIRA_LINHA L WHERE L.LIXEIRA_LL = E.COD_LX) AS LINHAS "
        "FROM LIXEIRA E WHERE (COALESCE(CAST(:TIPO AS VARCHAR(20)), '') = '' OR E.TIPO_LX = :TIPO2) AND "
        "(COALESCE(CAST(:REF AS VARCHAR(30)), '') = '' OR "
        "UPPER(E.REFERENCIA_LX) CONTAINING UPPER(:REF2)) ORDER BY E.QUANDO_LX DESC, E.COD_LX DESC"_s);
    q.SetParam(u"TIPO"_s, Tipo);
    q.SetParam(u"TIPO2"_s, Tipo);
    q.SetParam(u"REF"_s, Referencia.trimmed());
    q.SetParam(u"REF2"_s, Referencia.trimmed());
    q.Open();
    QList<TEntrada> r;
    for (const QSqlRecord& l : q.Linhas())
        r.append({l.value(0).toInt(), l.value(1).toDateTime(), Texto(l.value(2)), Texto(l.value(3)),
                  Texto(l.value(4)), Texto(l.value(5)), Texto(l.value(6)), l.value(7).toInt()});
    return r;
}

QList<TLinha> LinhasDaEntrada(TdmGlobal& Global, int Codigo)
{
    QList<TLinha> r;
    Global.sqlConn->Leitura([&](QSqlDatabase& db) {
        QSqlQuery q = Preparar(db, u"SELECT COD_LX FROM LIXEIRA WHERE COD_LX = :C"_s, {{u":C"_s, Codigo}});
        const bool existe = q.next();
        q.finish();
        if (!existe)
            throw TErroBanco(u"Esta remoção já não está na lixeira."_s, TTipoErroBanco::Removido);
        r = LerLinhas(db, Codigo);
    });
    return r;
}

TFaltaPai::TFaltaPai(const QString& Mensagem, QList<int> E)
    : TErroBanco(Mensagem, TTipoErroBanco::Removido), Entradas(std::move(E))
{
}

void Restaurar(TdmGlobal& Global, TdmExterno* Externo, int Codigo, bool ComPais)
{
    const auto emConflito = [&](const TErroBanco& e) {
        // Another user's restore or deletion of the same entry committed while this one waited.
        if (e.Tipo() != TTipoErroBanco::Conflito)
            throw;
        bool existe = false;
        Global.sqlConn->Leitura([&](QSqlDatabase& db) {
            QSqlQuery q = Preparar(db, u"SELECT 1 FROM LIXEIRA WHERE COD_LX = :C"_s, {{u":C"_s, Codigo}});
            existe = q.next();
            q.finish();
        });
        if (!existe)
            throw TErroBanco(u"Esta remoção já não está na lixeira: outro usuário a restaurou ou a excluiu "
                             "definitivamente."_s,
                             TTipoErroBanco::Removido);
        throw;
    };
    try {
        Global.sqlConn->Transacao([&](QSqlDatabase& cat) {
            TRestauracao r;
            // Parents first: the entries that hold them are restored before this one.
            QList<int> pendentes{Codigo};
            while (!pendentes.isEmpty()) {
                const int c = pendentes.takeFirst();
                if (r.Entradas.contains(c))
                    continue;
                TravarEntrada(cat, c);
                QList<TLinha> linhas = LerLinhas(cat, c);
                r.Entradas.prepend(c);
                r.Linhas = linhas + r.Linhas;
                QList<int> faltam;
                const bool temErp = std::any_of(r.Linhas.cbegin(), r.Linhas.cend(),
                                                [](const TLinha& l) { return l.Banco == u'E'; });
                if (temErp && Externo) {
                    Externo->sqlConn->Leitura(
                        [&](QSqlDatabase& erp) { Conferir(cat, &erp, r, ComPais, &faltam); });
                } else {
                    Conferir(cat, nullptr, r, ComPais, &faltam);
                }
                pendentes += faltam;
            }
            const bool temErp = std::any_of(r.Linhas.cbegin(), r.Linhas.cend(),
                                            [](const TLinha& l) { return l.Banco == u'E'; });
            for (const TLinha& l : r.Linhas)
                if (l.Banco == u'C')
                    l.Modo == u'A' ? Reescrever(cat, l) : Inserir(cat, l);
            // The ERP's rows commit before the entry is dropped: if the catalog commit then fails,
            // the rows are back and the entry only says so on a second try (the key is taken).
            if (temErp)
                Externo->sqlConn->Transacao([&](QSqlDatabase& erp) {
                    for (const TLinha& l : r.Linhas)
                        if (l.Banco == u'E')
                            l.Modo == u'A' ? Reescrever(erp, l) : Inserir(erp, l);
                });
            for (int c : r.Entradas)
                Concorrencia::Executar(cat, u"DELETE FROM LIXEIRA WHERE COD_LX = :C"_s, {{u":C"_s, c}});
        });
    } catch (const TFaltaPai&) {
        throw;
    } catch (const TErroBanco& e) {
        emConflito(e);
    }
}

void ExcluirDefinitivamente(TdmGlobal& Global, int Codigo)
{
    int n = 0;
    Global.sqlConn->Transacao([&](QSqlDatabase& db) {
        n = Concorrencia::Executar(db, u"DELETE FROM LIXEIRA WHERE COD_LX = :C"_s, {{u":C"_s, Codigo}});
    });
    if (n == 0)
        throw TErroBanco(u"Esta remoção já não está na lixeira: outro usuário a restaurou ou a excluiu "
                         "definitivamente."_s,
                         TTipoErroBanco::Removido);
}

int Expurgar(TKvConnection& Conexao, int Dias)
{
    int n = 0;
    Conexao.Transacao([&](QSqlDatabase& db) {
        n = Concorrencia::Executar(
            db, u"DELETE FROM LIXEIRA WHERE QUANDO_LX < DATEADD(DAY, :D, CURRENT_TIMESTAMP)"_s,
            {{u":D"_s, -std::max(0, Dias)}});
    });
    return n;
}

int DiasRetencao(TdmGlobal& Global)
{
    if (!QFile::exists(Global.ArquivoParametros()))
        return 30;
    const int d = TIniFile(Global.ArquivoParametros()).ReadInteger(u"Lixeira"_s, u"Dias"_s, 30);
    return d >= 1 && d <= 3650 ? d : 30;
}

namespace {
// The worker of the last purge; a new one (or the end of the process) waits for it.
struct TExpurgo {
    QMutex Trava;
    std::thread Fio;
    ~TExpurgo()
    {
        if (Fio.joinable())
            Fio.join();
    }
};
TExpurgo& Expurgo()
{
    static TExpurgo e;
    return e;
}
}  // namespace

void ExpurgarEmSegundoPlano(const TLocalBanco& Local, int Dias, std::function<void(int, const QString&)> Fim)
{
    TExpurgo& e = Expurgo();
    QMutexLocker trava(&e.Trava);
    if (e.Fio.joinable())
        e.Fio.join();
    e.Fio = std::thread([Local, Dias, Fim = std::move(Fim)] {
        int n = -1;
        QString erro;
        try {
            TKvConnection c(u"lixeira_expurgo_%1"_s.arg(++gInstancia));
            c.DatabaseName = Local.Banco;
            c.UserName = Local.Usuario.isEmpty() ? u"SYSDBA"_s : Local.Usuario;
            c.Password = Local.Senha;
            n = Expurgar(c, Dias);
            c.Close();
        } catch (const std::exception& x) {
            erro = QString::fromUtf8(x.what());
        }
        if (Fim)
            Fim(n, erro);
    });
}

}  // namespace Lixeira
