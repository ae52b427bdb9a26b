/*
 * Keeps copies of database rows in LIXEIRA (one entry per removal) and LIXEIRA_LINHA (its rows),
 * and lists, reads back, deletes and purges those entries. TCopia::Ler collects rows in memory and
 * TCopia::Gravar stores them under a new code, each row packed by Serializar; LinhasDaEntrada
 * unpacks them through LerLinhas. The list in Tabelas() says which tables may take part, with
 * their keys and parents. The purge can run on a worker thread with a connection of its own, one
 * worker at a time.
 */
#include "uLixeira.h"
#include "uLixeiraInterno.h"
#include "uTextoBanco.h"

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
namespace Interno {
const QString ForaDaLixeira = u"Esta remoção já não está na lixeira: outro usuário a restaurou ou a excluiu "
                              "definitivamente."_s;

namespace {
// Each entry gives a table, a letter, its keys and, where it has one, the parent table with the
// linking columns. Those columns are paired by position: PROD_DT goes with PRODUTO_PP and
// PADRONIZ_DT with PADRONIZ_PP. The first key listed is the one Identidade uses, so the order of
// the keys matters.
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

}  // namespace

// The comparison is exact, including case. An unknown name throws, so a caller can use this as a
// check before putting the name into SQL.
const TTabelaLixeira& Tabela(const QString& Nome)
{
    for (const TTabelaLixeira& t : Tabelas())
        if (t.Tabela == Nome)
            return t;
    throw TErroBanco(u"A lixeira não conhece a tabela %1."_s.arg(Nome));
}

// Column names are joined into SQL text, where a parameter can't stand for them, so a name in
// lower case or with blanks is refused. The result is a reference to the argument: given a
// temporary, it must be copied within the same statement.
const QString& Identificador(const QString& Nome)
{
    static const QRegularExpression simples(u"^[A-Z][A-Z0-9_$]{0,62}$"_s);
    if (!simples.match(Nome).hasMatch())
        throw TErroBanco(u"A coluna \"%1\" não pode ser guardada na lixeira."_s.arg(Nome));
    return Nome;
}

// Changes just the first letter, which lets a name from NomeLinha open a sentence: "o produto 12"
// becomes "O produto 12".
QString Maiuscula(QString s)
{
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    return s;
}

// True for a column of any key of the table, not only the first: for PADRONIZ_PRODUTO that takes
// in COD_PP as well as the pair.
bool ChaveDe(const TTabelaLixeira& t, const QString& Coluna)
{
    return std::any_of(t.Chaves.cbegin(), t.Chaves.cend(),
                       [&](const QStringList& k) { return k.contains(Coluna); });
}

QString Texto(const QVariant& v)
{
    // Null becomes empty text, so callers that need to tell the two apart must look at the value
    // itself.
    if (v.isNull())
        return QString();
    // A NONE column's text is kept as its bytes.
    if (v.typeId() == QMetaType::QByteArray)
        return SemBrancosFinais(TextoBanco::Decodificar(v.toByteArray()));
    return SemBrancosFinais(v.toString());
}

// A composite key is joined in its listed order: PRODUTO_PP "100" and PADRONIZ_PP "2" give
// "100/2". Tabela throws if the row's table is not in the list.
QString Identidade(const TLinha& l)
{
    QStringList partes;
    for (const QString& c : Tabela(l.Tabela).Chaves.first())
        partes << Texto(l.Valor(c));
    return partes.join(u'/');
}

namespace {
// Desserializar refuses data that doesn't start with this number, so changing it makes every row
// already stored unreadable.
constexpr quint32 Assinatura = 0x47564C58;  // the serialized row's format
}  // namespace

// Packs the column values only; the table, the letter and the mode go into columns of their own in
// LIXEIRA_LINHA. Each value is preceded by its type and null flag, from which Desserializar
// rebuilds a null of the right type. The stream version is fixed, and must be the same on both
// sides, so that a later Qt still reads old rows.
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
    // The count is checked before the loop, so damaged data can't make it run for billions of
    // rounds.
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
    // Reading past the end gives default values and marks the stream, so one check after the loop
    // catches data cut short anywhere.
    if (s.status() != QDataStream::Ok)
        throw TErroBanco(u"Uma linha guardada na lixeira está ilegível."_s);
    return l;
}

QString NomeLinha(const TLinha& l)
{
    // A column the row doesn't hold reads as empty text, so a partial copy can still be named.
    const auto v = [&](const char* c) { return Texto(l.Valor(QString::fromLatin1(c))); };
    if (l.Tabela == u"PRODUTO"_s)
        return u"o produto %1"_s.arg(v("COD_PR"));
    if (l.Tabela == u"PADRONIZ_PRODUTO"_s)
        return u"a padronização %1 / %2"_s.arg(v("PRODUTO_PP"), v("PADRONIZ_PP"));
    // Both texts go in through one arg() call, so a "%2" inside a description stays as typed. An
    // empty description is replaced by words, without the quotes.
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
// Rows come back in the order Gravar numbered them. An empty letter reads as C and an empty mode
// as I. One unreadable row throws, so the caller gets no partial list.
QList<TLinha> LerLinhas(QSqlDatabase& db, int Codigo)
{
    QList<TLinha> r;
    QSqlQuery q = Concorrencia::Consultar(
        db,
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
}  // namespace Interno

using namespace Interno;

namespace {
// Numbers the purge connections, so that each has a name of its own among Qt's named connections.
// It is atomic because the worker thread increments it.
std::atomic<int> gInstancia{0};
}  // namespace

// These texts are stored in TIPO_LX and compared on reading, so changing one cuts existing entries
// off from their type. The display names can change freely.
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

// Searches the types in Tipos(), so a type left out there would show its code. An unknown code is
// returned as it is.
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

// A column that is absent gives an invalid value, which isNull() reports just like a stored null.
QVariant TLinha::Valor(const QString& Coluna) const
{
    for (const auto& [nome, valor] : Valores)
        if (nome == Coluna)
            return valor;
    return {};
}

TCopia::TCopia(TTipo Tipo, QString Origem) : FTipo(Tipo), FOrigem(std::move(Origem)) {}

// Adds the rows matching Where to those already collected, so the order of the calls becomes the
// order of the stored rows. Where is SQL text, with its values in Parametros. An empty Colunas
// takes every column.
void TCopia::Ler(QSqlDatabase& db, const QString& T, const QString& Where, const TParametros& Parametros,
                 QChar Banco, const QStringList& Colunas, QChar Modo)
{
    // Called for its exception alone: T goes into the SQL text below and must be a known table.
    Tabela(T);
    // Texts of a NONE column are kept as their bytes, so that a restore puts back exactly those:
    // such a table's columns are named one by one, even when all are taken.
    const TextoBanco::TColunasTabela colunas = TextoBanco::ColunasDe(db, T);
    const QSet<QString>& brutas = colunas.Nenhum;
    QStringList lista;
    // The list stays empty only when no columns were asked for and none holds raw bytes; the query
    // then uses an asterisk. Otherwise columns in brutas are marked to be fetched as bytes.
    for (const QString& c : Colunas.isEmpty() && !brutas.isEmpty() ? colunas.Todas : Colunas) {
        const QString nome = Identificador(c);
        lista << (brutas.contains(nome) ? u"{{%1 BYTES}}"_s.arg(nome) : nome);
    }
    QSqlQuery q = Concorrencia::Consultar(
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
            const QString nome = Identificador(r.fieldName(i));
            // Nulls are handled first and keep the column's type. Converted like the others, a
            // null in a byte column would turn into an empty value and be restored as one.
            if (r.isNull(i))
                v = QVariant(r.field(i).metaType());
            else if (brutas.contains(nome))
                v = v.toString().toLatin1();
            l.Valores.append({nome, v});
        }
        FLinhas.append(l);
    }
    q.finish();
}

// Opens no transaction, so the entry and its rows stand or fall with whatever transaction the
// caller has on db. Returns the code of the new entry.
int TCopia::Gravar(QSqlDatabase& db, TdmGlobal& Global) const
{
    int codigo = 0;
    {
        // The code is drawn first because the entry and all its rows carry it. A Firebird sequence
        // doesn't go back on a rollback, so gaps in the codes are normal.
        QSqlQuery q = Concorrencia::Consultar(db, u"SELECT GEN_ID(LIXEIRA, 1) FROM RDB$DATABASE"_s, {});
        if (!q.next())
            throw TErroBanco(u"A sequência LIXEIRA não respondeu."_s);
        codigo = q.value(0).toInt();
        q.finish();
    }
    // The machine's name is always recorded, after the origin when there is one: "Origem — PC1",
    // otherwise "PC1".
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
    // Counts from 1 in the order the rows were collected, and LerLinhas sorts by it.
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

// An empty list sends no signal, so callers can pass on their codes without testing them.
void Avisar(const QList<int>& Codigos, const QString& Texto)
{
    if (!Codigos.isEmpty())
        emit Avisos().Guardadas(Codigos, Texto);
}

// Prefers the name from the login query, then the system's USER, then USERNAME, and last a fixed
// text, so the result is never empty. It moves the login query to its first row.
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

// An empty Tipo or Referencia switches its own filter off. With Tipo empty and Referencia " ab ",
// entries of all types whose reference contains "ab" in either case are listed. Newest come first,
// and equal times are settled by the higher code.
QList<TEntrada> Entradas(TdmGlobal& Global, const QString& Tipo, const QString& Referencia)
{
    TKvQuery q(
        Global.sqlConn,
        u"SELECT E.COD_LX, E.QUANDO_LX, E.USUARIO_LX, E.TIPO_LX, E.REFERENCIA_LX, E.DESCRICAO_LX, "
        "E.ORIGEM_LX, (SELECT COUNT(*) FROM LIXEIRA_LINHA L WHERE L.LIXEIRA_LL = E.COD_LX) AS LINHAS "
        "FROM LIXEIRA E WHERE (COALESCE(CAST(:TIPO AS VARCHAR(20)), '') = '' OR E.TIPO_LX = :TIPO2) AND "
        "(COALESCE(CAST(:REF AS VARCHAR(30)), '') = '' OR "
        "UPPER(E.REFERENCIA_LX) CONTAINING UPPER(:REF2)) ORDER BY E.QUANDO_LX DESC, E.COD_LX DESC"_s);
    // Each value is bound twice, once for the test whether the filter is empty and once for the
    // comparison.
    q.SetParam(u"TIPO"_s, Tipo);
    q.SetParam(u"TIPO2"_s, Tipo);
    q.SetParam(u"REF"_s, Referencia.trimmed());
    q.SetParam(u"REF2"_s, Referencia.trimmed());
    q.Open();
    QList<TEntrada> r;
    // Values are taken by position, so the columns of the SELECT and the fields of TEntrada must
    // keep the same order.
    for (const QSqlRecord& l : q.Linhas())
        r.append({l.value(0).toInt(), l.value(1).toDateTime(), Texto(l.value(2)), Texto(l.value(3)),
                  Texto(l.value(4)), Texto(l.value(5)), Texto(l.value(6)), l.value(7).toInt()});
    return r;
}

QList<TLinha> LinhasDaEntrada(TdmGlobal& Global, int Codigo)
{
    QList<TLinha> r;
    Global.sqlConn->Leitura([&](QSqlDatabase& db) {
        // The entry is looked up first because an empty row list alone couldn't tell a removed
        // entry from one without rows.
        QSqlQuery q = Concorrencia::Consultar(db, u"SELECT COD_LX FROM LIXEIRA WHERE COD_LX = :C"_s,
                                              {{u":C"_s, Codigo}});
        const bool existe = q.next();
        q.finish();
        if (!existe)
            throw TErroBanco(u"Esta remoção já não está na lixeira."_s, TTipoErroBanco::Removido);
        r = LerLinhas(db, Codigo);
    });
    return r;
}

void ExcluirDefinitivamente(TdmGlobal& Global, int Codigo)
{
    int n = 0;
    Global.sqlConn->Transacao([&](QSqlDatabase& db) {
        n = Concorrencia::Executar(db, u"DELETE FROM LIXEIRA WHERE COD_LX = :C"_s, {{u":C"_s, Codigo}});
    });
    // No row deleted means the entry had already gone, and the user is told so instead of seeing a
    // success.
    if (n == 0)
        throw TErroBanco(ForaDaLixeira, TTipoErroBanco::Removido);
}

// Deletes entries older than Dias days and returns how many. 30 moves the limit back 30 days; 0
// and negative values put it at the current time, so everything stored before now goes. It takes a
// connection, not the global module, so that the worker can pass its own.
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
    // A value outside 1 to 3650 is replaced by 30 and not moved to the nearest limit: 0 and 5000
    // both give 30.
    return d >= 1 && d <= 3650 ? d : 30;
}

namespace {
// The worker of the last purge; a new one (or the end of the process) waits for it.
struct TExpurgo {
    QMutex Trava;
    std::thread Fio;
    // Destroying a std::thread that is still joinable ends the program abruptly, so the destructor
    // waits for it.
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

// Returns once the worker has started, but first waits for a previous purge still running. Fim is
// called on the worker thread: it must hand any interface work to the right thread, must not
// throw, and must not start another purge, which would make the thread wait for itself.
void ExpurgarEmSegundoPlano(const TLocalBanco& Local, int Dias, std::function<void(int, const QString&)> Fim)
{
    TExpurgo& e = Expurgo();
    QMutexLocker trava(&e.Trava);
    // Assigning over a joinable thread would end the program, so the previous one is joined even
    // if its work is long done.
    if (e.Fio.joinable())
        e.Fio.join();
    // Everything is captured by value, since the caller's objects may be gone while the worker
    // runs.
    e.Fio = std::thread([Local, Dias, Fim = std::move(Fim)] {
        // Stays -1 when the purge fails, which sets a failure apart from a purge that found
        // nothing to delete and gives 0.
        int n = -1;
        QString erro;
        try {
            // A Qt database connection may be used only in the thread that created it, so the
            // worker opens its own.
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
