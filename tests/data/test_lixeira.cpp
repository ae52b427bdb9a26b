// The trash on real databases: each kind of removal keeps every row the cascade takes (catalog and
// ERP, BLOBs included) and a restore brings back every column of every row; the deletion log and
// the triggers behave as without it; parents, taken keys, failed removals, two users, the purge.
#include <QDateTime>
#include <QSqlField>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "Fixture.h"
#include "OutroCliente.h"
#include "uCatalogo.h"
#include "uCatalogoDetalhes.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uEsquema.h"
#include "uInformativos.h"
#include "uLixeira.h"
#include "uMarketing.h"

using namespace Qt::Literals::StringLiterals;
using Teste::Modo;

namespace {
// Columns the tables' own triggers set on every insert or update: a restore stamps them anew.
const QStringList Carimbos{u"DT_ALTER_PP"_s, u"DT_ALTER_DT"_s, u"DT_ALTER_IF"_s, u"DT_ALTER_MK"_s};

// The bytes other programs store: zeros, high bytes, a JPEG-like start.
QByteArray Bytes(int semente, int n = 3000)
{
    // The pattern depends on position and seed, so two images with different small seeds cannot be
    // mistaken for each other: with semente 1, byte 2 is 2 * 31 + 17 = 79. As 31 is odd, a run of
    // 256 bytes passes through all values, zero included. The first two bytes are then
    // overwritten, so n must be at least 2.
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 31 + semente * 17) % 256);
    b[0] = char(0xFF);
    b[1] = char(0xD8);
    return b;
}

// Builds a catalog and an ERP database per test, fills them in Povoar, and compares whole-table
// snapshots taken by Estado before a removal and after a restore. The parameter chooses between
// the embedded engine and a server, and the same tests run on both. Members are public because the
// case tables hold plain lambdas that receive the fixture and reach g, e and cod070 from outside
// the class.
class LixeiraBanco : public ::testing::TestWithParam<Modo> {
public:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so without a server nothing is created and the test body
        // does not run.
        if (GetParam() == Modo::Servidor && !Teste::ServidorDisponivel())
            GTEST_SKIP() << "sem servidor de teste (GALVORA_TEST_SERVER)";
        ASSERT_TRUE(tmp.isValid());
        dir = tmp.filePath(u"inst"_s);
        Esquema::CriarInstalacao(dir, {1, Teste::Senha(GetParam()), Teste::Prefixo(GetParam())});
        g = std::make_unique<TdmGlobal>(dir);
        // The ERP module is built on the global one, so g must exist first; being declared after
        // g, it is also destroyed before it.
        e = std::make_unique<TdmExterno>(g.get());
        g->sqlConn->Open();
        e->sqlConn->Open();
        // Comes last because it writes to both databases and needs both connections open.
        Povoar();
    }

    // Rows as another program writes them, with their own statements.
    void Povoar()
    {
        Cat(u"INSERT INTO PRODUTO (COD_PR, TEXT_PR) VALUES ('SC1001', 'Sandália conforto')"_s);
        Cat(u"INSERT INTO PRODUTO (COD_PR, TEXT_PR) VALUES ('SC2002', NULL)"_s);
        for (const auto& [prod, padron, exibir] :
             {std::tuple{"SC1001", "070", "N"}, {"SC1001", "080", "S"}, {"SC2002", "070", "S"}}) {
            TKvQuery q(
                g->sqlConn,
                u"INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP, IMAGEM_PP, THUMB_PP, "
                "RESOLUCAO_PP, ENVIAR_ZIVOVERO_PP) VALUES (GEN_ID(PADRONIZACAO, 1), :P, :V, :I, :T, 1, :E)"_s);
            q.SetParam(u"P"_s, QString::fromLatin1(prod));
            q.SetParam(u"V"_s, QString::fromLatin1(padron));
            q.SetParam(u"I"_s, Bytes(1));
            q.SetParam(u"T"_s, Bytes(2, 300));
            q.SetParam(u"E"_s, QString::fromLatin1(exibir));
            q.ExecSQL();
        }
        // The generator chose the code, so it is read back by product and variant for the tests
        // that remove the variant by code.
        cod070 = Teste::Valor(*g->sqlConn, u"SELECT COD_PP FROM PADRONIZ_PRODUTO WHERE PRODUTO_PP='SC1001' "
                                           "AND PADRONIZ_PP='070'"_s)
                     .toInt();
        // Image and thumbnail are seeded from the detail's code, so a restore that swapped the
        // pictures of two details would show. The extension is filled for videos alone, and the
        // publish flag stays NULL to check that NULL comes back as NULL.
        const auto detalhe = [&](int cod, const char* prod, const char* padron, const char* desc,
                                 const char* tipo, const char* escopo) {
            TKvQuery q(
                g->sqlConn,
                u"INSERT INTO DETALHE (COD_DT, PROD_DT, PADRONIZ_DT, DESCRICAO_DT, TODAS_PADRONIZACOES_DT, "
                "IMAGEM_DT, THUMB_DT, TIPO_DT, EXTENSAO_DT, ENVIAR_ZIVOVERO_DT, RESOLUCAO_DT) VALUES (:C, "
                ":P, "
                ":V, :D, :S, :I, :T, :K, :X, NULL, 1)"_s);
            q.SetParam(u"C"_s, cod);
            q.SetParam(u"P"_s, QString::fromLatin1(prod));
            q.SetParam(u"V"_s, QString::fromLatin1(padron));
            q.SetParam(u"D"_s, QString::fromUtf8(desc));
            q.SetParam(u"S"_s, QString::fromLatin1(escopo));
            q.SetParam(u"I"_s, Bytes(cod));
            q.SetParam(u"T"_s, Bytes(cod + 1, 200));
            q.SetParam(u"K"_s, QString::fromLatin1(tipo));
            q.SetParam(u"X"_s, *tipo == 'V' ? u"mp4"_s : QString());
            q.ExecSQL();
        };
        // Details 11 to 13 belong to the product that gets removed. Detail 21 belongs to the other
        // one and shows whether a cascade reaches too far.
        detalhe(11, "SC1001", "070", "Palmilha em destaque", "I", "N");
        detalhe(12, "SC1001", "070", "Giro", "3", "S");
        detalhe(13, "SC1001", "080", "Vídeo do solado", "V", "I");
        detalhe(21, "SC2002", "070", "Outro", "I", "N");
        for (int f = 1; f <= 3; ++f) {
            TKvQuery q(g->sqlConn,
                       u"INSERT INTO DETALHE360 (DETALHE, LINHA, COLUNA, IMAGEM, ID, THUMB) VALUES (12, "
                       "1, :C, :I, :ID, :T)"_s);
            q.SetParam(u"C"_s, f);
            q.SetParam(u"I"_s, Bytes(100 + f));
            q.SetParam(u"ID"_s, 500 + f);
            // One frame has no thumbnail: a restore must bring back NULL here, not an empty BLOB.
            q.SetParam(u"T"_s,
                       f == 2 ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(Bytes(200 + f, 100)));
            q.ExecSQL();
        }
        // Awkward values that a restore has to return untouched. The first two colours are
        // unsigned numbers above 2^31 (4278190335 is 0xFF0000FF), while the third, -16777216, is
        // 0xFF000000 stored with its sign; turning one form into the other would change the row.
        // The text carries a line break and double quotes.
        Cat(u"INSERT INTO DETALHE_INFORMATIVO (COD_IF, COR_IF, COR_CAIXA_IF, COR_FONT_IF, DETALHE_IF, "
            u"POSX_IF, "
            "POSY_IF, CAIXA_LARGURA_IF, CAIXA_ALTURA_IF, TAMANHO_IF, TEXTO_IF, TITULO_IF, ALINHAMENTO_IF, "
            "FONT_SIZE_IF, ENVIAR_ZIVOVERO_IF) VALUES (31, 4278190335, 2164260863, -16777216, 11, 123.45, "
            "0.01, "
            "300.5, 120, 24, 'Couro legítimo'||ASCII_CHAR(10)||'forro \"macio\"', 'Conforto', 1, 14, 'S')"_s);
        Cat(u"INSERT INTO DETALHE_INFORMATIVO (COD_IF, DETALHE_IF, POSX_IF, POSY_IF, TEXTO_IF, TITULO_IF) "
            u"VALUES "
            "(32, 11, 999999.99, -5.25, NULL, NULL)"_s);
        Cat(u"INSERT INTO DETALHE_INFORMATIVO (COD_IF, DETALHE_IF, TITULO_IF) VALUES (33, 21, 'Outro')"_s);
        TKvQuery m(g->sqlConn,
                   u"INSERT INTO MARKETING (COD_MK, IMAGEM_MK, DESCRICAO_MK, RESOLUCAO_MK, THUMB_MK, "
                   "EXTENSAO_MK, TIPO_MK, ENVIAR_ZIVOVERO_MK) VALUES (41, :I, 'Vitrine verão', 0, "
                   ":T, NULL, 'I', NULL)"_s);
        m.SetParam(u"I"_s, Bytes(41, 20000));
        m.SetParam(u"T"_s, Bytes(42, 500));
        m.ExecSQL();
        Erp(u"INSERT INTO PADRONIZ_GRADE (COD_PG, PROD_PG, DESCRICAO_PG, TIPO_PG) VALUES (7, 'SC1001', "
            "'Caixa 12 pares', 'G')"_s);
        Erp(u"INSERT INTO PADRONIZ_GRADE (COD_PG, PROD_PG, DESCRICAO_PG, TIPO_PG) VALUES (8, 'SC1001', NULL, "
            "NULL)"_s);
        // Four rows under two orders: box 7 therefore counts as 2 grades in its description but as
        // 5 rows in the trash, the box itself and these four. The quantities cover zero, a half
        // and a large value with cents.
        for (const auto& [ordem, numero, qtd] :
             {std::tuple{1, "34", "2"}, {1, "35", "4.5"}, {2, "34", "0"}, {2, "36", "1234567.89"}})
            Erp(u"INSERT INTO PADRONIZ_GRADE_NUMERO (GRADE_GN, ORDEM_GN, NUMERO_GN, QUANTIDADE_GN) VALUES "
                u"(7, %1, "
                "'%2', %3)"_s.arg(ordem)
                    .arg(QString::fromLatin1(numero), QString::fromLatin1(qtd)));
        Erp(u"INSERT INTO PADRONIZ_GRADE_NUMERO (GRADE_GN, ORDEM_GN, NUMERO_GN, QUANTIDADE_GN) VALUES (8, 1, "
            u"'40', "
            "1)"_s);
    }

    void Cat(const QString& sql) { g->sqlConn->ExecutarTexto(sql); }
    void Erp(const QString& sql) { e->sqlConn->ExecutarTexto(sql); }

    // Every row of every table a removal can reach, every column as text (BLOBs in hex), sorted;
    // the stamps the triggers set are left out.
    static QStringList Tabela(TKvConnection& c, const QString& t)
    {
        // SELECT * takes in columns added to the schema later, so a restore that forgets one of
        // them makes the comparison fail.
        TKvQuery q(&c, u"SELECT * FROM %1"_s.arg(t));
        q.Open();
        QStringList linhas;
        for (const QSqlRecord& r : q.Linhas()) {
            QStringList col;
            for (int i = 0; i < r.count(); ++i) {
                if (Carimbos.contains(r.fieldName(i)))
                    continue;
                const QVariant v = r.value(i);
                // NULL is tested first and gets a mark of its own, since a NULL and an empty text
                // would otherwise print the same.
                QString s = r.isNull(i) ? u"<null>"_s
                            : v.typeId() == QMetaType::QByteArray
                                ? QString::fromLatin1(v.toByteArray().toHex())
                            : v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODateWithMs)
                                                                 : v.toString();
                col << r.fieldName(i) + u'=' + s;
            }
            linhas << col.join(u'|');
        }
        // The query has no ORDER BY, and a restored row may come back in another place, so sorting
        // makes the order irrelevant.
        linhas.sort();
        return linhas;
    }
    // Snapshot of both databases, keyed by table, with a prefix for the ERP ones. LIXEIRA and
    // ALTERACAO are left out because a removal followed by a restore may change them while the
    // user's data must end up equal.
    QMap<QString, QStringList> Estado()
    {
        QMap<QString, QStringList> r;
        for (const QString& t : {u"PRODUTO"_s, u"PADRONIZ_PRODUTO"_s, u"DETALHE"_s, u"DETALHE_INFORMATIVO"_s,
                                 u"DETALHE360"_s, u"MARKETING"_s})
            r[t] = Tabela(*g->sqlConn, t);
        for (const QString& t : {u"PADRONIZ_GRADE"_s, u"PADRONIZ_GRADE_NUMERO"_s})
            r[u"ERP."_s + t] = Tabela(*e->sqlConn, t);
        return r;
    }
    // Compares table by table so that a failure names the table. It walks the keys of a alone,
    // which is enough because both maps come from Estado and have the same keys.
    void ExpectIgual(const QMap<QString, QStringList>& a, const QMap<QString, QStringList>& b)
    {
        for (auto it = a.cbegin(); it != a.cend(); ++it)
            EXPECT_EQ(it.value(), b.value(it.key())) << it.key().toStdString();
    }
    // Ordered by COD_AT, so callers can note the size before an operation and take what follows as
    // its new lines.
    QStringList Log()
    {
        TKvQuery q(g->sqlConn, u"SELECT TABELA_AT, VALOR_AT FROM ALTERACAO ORDER BY COD_AT"_s);
        q.Open();
        QStringList r;
        for (const QSqlRecord& l : q.Linhas())
            r << l.value(0).toString().trimmed() + u' ' + l.value(1).toString().trimmed();
        return r;
    }
    int Entradas() { return Teste::Contar(*g->sqlConn, u"SELECT COUNT(*) FROM LIXEIRA"_s); }
    // Uses EXPECT because ASSERT macros need a function returning void; with an empty trash the
    // test goes on with code 0 after the failure is recorded.
    int UnicaEntrada()
    {
        const auto l = Lixeira::Entradas(*g);
        EXPECT_EQ(l.size(), 1);
        return l.isEmpty() ? 0 : l.first().Codigo;
    }

    QTemporaryDir tmp;
    QString dir;
    std::unique_ptr<TdmGlobal> g;
    std::unique_ptr<TdmExterno> e;
    int cod070 = 0;
};

std::string nome(const ::testing::TestParamInfo<Modo>& i) { return Teste::NomeModo(i.param); }

// One removal and what it should leave: remover does it, and the other fields are the type,
// reference, description and row count expected in the trash entry, with the expected log lines.
struct TCasoRemocao {
    const char* nome;
    std::function<void(LixeiraBanco&)> remover;
    QString tipo, referencia, descricao;
    int linhas;       // rows kept in the trash
    QStringList log;  // rows the deletion triggers add to ALTERACAO
};

TEST_P(LixeiraBanco, EachRemovalIsKeptWholeAndRestoredColumnByColumn)
{
    // Row counts are written as sums along the cascade. For the product that is 1 product, 2
    // variants, 3 details, 2 callouts and 3 frames, 11 rows in all; for variant 070 it is 1
    // variant, 2 details, 2 callouts and 3 frames, 8 in all. The log is shorter because variants
    // and frames add no line to it, and a 360-degree detail is logged as VIDEO. Cases can share
    // one database because each ends with its rows restored.
    const QList<TCasoRemocao> casos{
        {"produto com padronizações, detalhes, 360 e informativos",
         [](LixeiraBanco& t) { Catalogo::ExcluirProdutos(*t.g, {u"SC1001"_s}); },
         u"PRODUTO"_s,
         u"SC1001"_s,
         u"Produto SC1001 (2 padronizações, 3 detalhes)"_s,
         1 + 2 + 3 + 2 + 3,
         {u"DETALHE 11"_s, u"INFORMATIVO 31"_s, u"INFORMATIVO 32"_s, u"VIDEO 12"_s, u"VIDEO 13"_s,
          u"PRODUTO SC1001"_s}},
        {"padronização bloqueada com seus detalhes",
         [](LixeiraBanco& t) { Catalogo::ExcluirPadronizacao(*t.g, t.cod070); },
         u"PADRONIZACAO"_s,
         u"SC1001"_s,
         u"Padronização SC1001 / 070 (2 detalhes)"_s,
         1 + 2 + 2 + 3,
         {u"DETALHE 11"_s, u"INFORMATIVO 31"_s, u"INFORMATIVO 32"_s, u"VIDEO 12"_s}},
        {"foto da padronização",
         [](LixeiraBanco& t) { Catalogo::RemoverFotoPadronizacao(*t.g, u"SC1001"_s, u"070"_s); },
         u"FOTO"_s,
         u"SC1001"_s,
         u"Foto da padronização SC1001 / 070"_s,
         1,
         {}},
        {"detalhe com informativos",
         [](LixeiraBanco& t) { Catalogo::ExcluirDetalhe(*t.g, 11); },
         u"DETALHE"_s,
         u"SC1001"_s,
         u"Detalhe 'Palmilha em destaque' de SC1001 / 070 com 2 informativos"_s,
         3,
         {u"DETALHE 11"_s, u"INFORMATIVO 31"_s, u"INFORMATIVO 32"_s}},
        {"detalhe 360 com seus quadros",
         [](LixeiraBanco& t) { Catalogo::ExcluirDetalhe(*t.g, 12); },
         u"DETALHE"_s,
         u"SC1001"_s,
         u"Detalhe 360 'Giro' de SC1001 / 070"_s,
         4,
         {u"VIDEO 12"_s}},
        {"informativo",
         [](LixeiraBanco& t) { EXPECT_EQ(Informativos::Excluir(*t.g, 31), 1); },
         u"INFORMATIVO"_s,
         u"SC1001"_s,
         u"Informativo 'Conforto' do detalhe 'Palmilha em destaque' de SC1001 / 070"_s,
         1,
         {u"INFORMATIVO 31"_s}},
        {"item de marketing",
         [](LixeiraBanco& t) { Marketing::Excluir(*t.g, 41); },
         u"MARKETING"_s,
         u""_s,
         u"Imagem de marketing 'Vitrine verão'"_s,
         1,
         {u"MARKETING 41"_s}},
        {"caixa com suas grades no ERP",
         [](LixeiraBanco& t) { t.e->ExcluirCaixa(7); },
         u"CAIXA"_s,
         u"SC1001"_s,
         u"Caixa 'Caixa 12 pares' de SC1001 (2 grades)"_s,
         5,
         {}},
    };
    for (const TCasoRemocao& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto antes = Estado();
        const QStringList logAntes = Log();
        QList<int> avisadas;
        QString avisoTexto;
        const auto conexao = QObject::connect(&Lixeira::Avisos(), &Lixeira::TAvisos::Guardadas,
                                              [&](const QList<int>& cods, const QString& texto) {
                                                  avisadas = cods;
                                                  avisoTexto = texto;
                                              });
        c.remover(*this);
        QObject::disconnect(conexao);
        // Guards the comparison after the restore, which would pass for a removal that did
        // nothing.
        EXPECT_NE(Estado(), antes);

        // The deletion log holds exactly what the triggers write without the trash.
        QStringList novos = Log().mid(logAntes.size());
        // Both lists are sorted because the order in which the cascade fires the triggers is not
        // part of the check.
        novos.sort();
        QStringList esperado = c.log;
        esperado.sort();
        EXPECT_EQ(novos, esperado);

        const auto entradas = Lixeira::Entradas(*g);
        ASSERT_EQ(entradas.size(), 1);
        const Lixeira::TEntrada& en = entradas.first();
        EXPECT_EQ(en.Tipo, c.tipo);
        EXPECT_EQ(en.Referencia, c.referencia);
        EXPECT_EQ(en.Descricao, c.descricao);
        EXPECT_EQ(en.Linhas, c.linhas);
        EXPECT_FALSE(en.Usuario.isEmpty());
        EXPECT_FALSE(en.Origem.isEmpty());
        // Compared with the server's time, so a different clock on the machine running the test
        // does not matter.
        EXPECT_LT(qAbs(en.Quando.secsTo(g->HoraServidor())), 60);
        EXPECT_EQ(avisadas, QList<int>{en.Codigo});
        EXPECT_EQ(avisoTexto, c.descricao);

        Lixeira::Restaurar(*g, e.get(), en.Codigo);
        ExpectIgual(antes, Estado());
        // The removal alone accounts for the added lines; a restore that wrote to the log would
        // make the total larger.
        EXPECT_EQ(Log().size(), logAntes.size() + c.log.size()) << "a restauração não escreve no log";
        EXPECT_EQ(Entradas(), 0);
        EXPECT_EQ(Teste::Contar(*g->sqlConn, u"SELECT COUNT(*) FROM LIXEIRA_LINHA"_s), 0);
    }
}

TEST_P(LixeiraBanco, RestoredRowsAreStampedAsChangedByTheTriggers)
{
    Cat(u"UPDATE DETALHE SET DT_ALTER_DT = '2001-01-01 00:00:00' WHERE COD_DT = 11"_s);
    Catalogo::ExcluirDetalhe(*g, 11);
    Lixeira::Restaurar(*g, e.get(), UnicaEntrada());
    // A stamp of 2001 written back as it was would fail here. This is also why the snapshots leave
    // the stamp columns out.
    EXPECT_GT(Teste::Valor(*g->sqlConn, u"SELECT DT_ALTER_DT FROM DETALHE WHERE COD_DT = 11"_s).toDateTime(),
              QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
}

// Detail 11 is removed by itself and then its product, so the trash holds two entries and the
// detail's parent lives inside the second. A restore of the detail alone must stop and point to
// that entry; with the last argument true it brings the parent back as well.
TEST_P(LixeiraBanco, AMissingParentIsToldAndMayComeBackWithIt)
{
    const auto antes = Estado();
    Catalogo::ExcluirDetalhe(*g, 11);
    const int detalhe = UnicaEntrada();
    Catalogo::ExcluirProdutos(*g, {u"SC1001"_s});
    // The newest entry comes first in the list, which makes this the product's; the assertion
    // below confirms it is not the detail's.
    const int produto = Lixeira::Entradas(*g).first().Codigo;
    ASSERT_NE(produto, detalhe);

    try {
        Lixeira::Restaurar(*g, e.get(), detalhe);
        FAIL() << "restaurou sem a padronização";
    } catch (const Lixeira::TFaltaPai& f) {
        // The message names the missing variant, while the code offered is the product's entry,
        // because the variant's row was kept there.
        EXPECT_EQ(f.Entradas, QList<int>{produto});
        EXPECT_TRUE(f.Mensagem().contains(u"SC1001 / 070"_s)) << f.Mensagem().toStdString();
    }
    EXPECT_EQ(Entradas(), 2);
    EXPECT_EQ(Teste::Contar(*g->sqlConn, u"SELECT COUNT(*) FROM DETALHE WHERE PROD_DT = 'SC1001'"_s), 0);

    // Both entries are used up, so the trash ends empty and the tables equal the state before the
    // two removals.
    Lixeira::Restaurar(*g, e.get(), detalhe, true);
    ExpectIgual(antes, Estado());
    EXPECT_EQ(Entradas(), 0);
}

TEST_P(LixeiraBanco, AParentNoLongerInTheTrashCannotBeRestored)
{
    Catalogo::ExcluirDetalhe(*g, 21);
    const int detalhe = UnicaEntrada();
    // Deleted with plain SQL, so no trash entry holds the variant. Asking for parents to be
    // restored too cannot help, and the empty list of entries tells the caller there is nothing to
    // offer.
    Cat(u"DELETE FROM PADRONIZ_PRODUTO WHERE PRODUTO_PP = 'SC2002'"_s);  // another program
    try {
        Lixeira::Restaurar(*g, e.get(), detalhe, true);
        FAIL();
    } catch (const Lixeira::TFaltaPai& f) {
        EXPECT_TRUE(f.Entradas.isEmpty());
        EXPECT_TRUE(f.Mensagem().contains(u"não está na lixeira"_s)) << f.Mensagem().toStdString();
    }
    EXPECT_EQ(Entradas(), 1);
}

// A removal followed by an action that takes the place of what was removed, so that the restore
// has to collide.
struct TCasoChave {
    const char* nome;
    std::function<void(LixeiraBanco&)> remover, ocupar;
    QString mensagem;  // part of what the user reads
};

TEST_P(LixeiraBanco, AKeyTakenMeanwhileRestoresNothing)
{
    // In this order: each case starts from what the one before left.
    const QList<TCasoChave> casos{
        {"nova foto", [](LixeiraBanco& t) { Catalogo::RemoverFotoPadronizacao(*t.g, u"SC1001"_s, u"080"_s); },
         [](LixeiraBanco& t) {
             // No key is duplicated in this case: the variant's row stayed, and the conflict is
             // that its photo is filled again.
             Catalogo::GravarFotoPadronizacao(*t.g, u"SC1001"_s, u"080"_s, QByteArray("nova"),
                                              QByteArray("n"));
         },
         u"outra foto"_s},
        {"código do marketing usado por outro programa",
         [](LixeiraBanco& t) { Marketing::Excluir(*t.g, 41); },
         [](LixeiraBanco& t) {
             t.Cat(u"INSERT INTO MARKETING (COD_MK, DESCRICAO_MK) VALUES (41, 'Novo')"_s);
         },
         u"marketing de código 41"_s},
        {"grade da caixa recriada no ERP", [](LixeiraBanco& t) { t.e->ExcluirCaixa(7); },
         [](LixeiraBanco& t) {
             t.Erp(
                 u"INSERT INTO PADRONIZ_GRADE (COD_PG, PROD_PG, DESCRICAO_PG) VALUES (7, 'SC2002', 'Outra')"_s);
         },
         u"a caixa de código 7"_s},
        {"padronização adicionada de novo",
         [](LixeiraBanco& t) { Catalogo::ExcluirPadronizacao(*t.g, t.cod070); },
         [](LixeiraBanco& t) { Catalogo::ImportarPadronizacoes(*t.g, u"SC1001"_s, {u"070"_s}); },
         u"a padronização SC1001 / 070"_s},
        {"produto adicionado de novo",
         [](LixeiraBanco& t) { Catalogo::ExcluirProdutos(*t.g, {u"SC1001"_s}); },
         [](LixeiraBanco& t) {
             // The new variant is 090, not one of those removed, so the collision is on the
             // product itself.
             Catalogo::AdicionarProdutos(*t.g, {{u"SC1001"_s, {u"090"_s}}});
         },
         u"o produto SC1001"_s},
    };
    for (const TCasoChave& c : casos) {
        SCOPED_TRACE(c.nome);
        c.remover(*this);
        const int entrada = UnicaEntrada();
        c.ocupar(*this);
        // Taken after the place was occupied: the refused restore must leave the newcomer as it is
        // and add none of the old rows.
        const auto ocupado = Estado();
        try {
            Lixeira::Restaurar(*g, e.get(), entrada);
            ADD_FAILURE() << "restaurou sobre uma chave ocupada";
        } catch (const TErroBanco& x) {
            EXPECT_EQ(x.Tipo(), TTipoErroBanco::Duplicado);
            EXPECT_TRUE(x.Mensagem().startsWith(u"Nada foi restaurado"_s)) << x.Mensagem().toStdString();
            EXPECT_TRUE(x.Mensagem().contains(c.mensagem)) << x.Mensagem().toStdString();
        }
        EXPECT_EQ(Estado(), ocupado);
        EXPECT_EQ(Entradas(), 1);
        // Empties the trash so that UnicaEntrada finds a single entry in the next case.
        Lixeira::ExcluirDefinitivamente(*g, entrada);
        EXPECT_EQ(Entradas(), 0);
    }
}

TEST_P(LixeiraBanco, ARemovalThatFailsLeavesNoEntry)
{
    // A detail another person is writing: the removal waits, gives up, and keeps nothing.
    TKvConnection::setEsperaBloqueio(500);
    {
        Teste::TOutroCliente outro(g->sqlConn->DatabaseName, Teste::Senha(GetParam()));
        // The other client keeps its update uncommitted, so the row stays locked while the removal
        // below tries to take it.
        outro.Segurar(u"UPDATE DETALHE SET DESCRICAO_DT = 'editando' WHERE COD_DT = 11"_s);
        try {
            Catalogo::ExcluirDetalhe(*g, 11);
            ADD_FAILURE();
        } catch (const TErroBanco& x) {
            EXPECT_EQ(x.Tipo(), TTipoErroBanco::Bloqueio) << x.Mensagem().toStdString();
        }
    }
    // The setting is static and would otherwise carry over into the tests that follow.
    TKvConnection::setEsperaBloqueio(0);
    EXPECT_EQ(Entradas(), 0);
    EXPECT_EQ(Teste::Contar(*g->sqlConn, u"SELECT COUNT(*) FROM DETALHE_INFORMATIVO WHERE DETALHE_IF = 11"_s),
              2);

    // Already removed by someone else: told, and no second entry.
    Cat(u"DELETE FROM MARKETING WHERE COD_MK = 41"_s);
    EXPECT_THROW(Marketing::Excluir(*g, 41), TErroBanco);
    EXPECT_EQ(Entradas(), 0);

    // A box whose entry the catalog cannot take stays in the ERP.
    const auto antes = Estado();
    // A required column with no default, which the program's INSERT does not know, makes a new
    // trash entry impossible. The box lives in one database and its entry in the other, so this
    // checks that a failure on the catalog side also keeps the deletion from taking effect in the
    // ERP.
    Cat(u"ALTER TABLE LIXEIRA ADD BLOQUEIA INTEGER NOT NULL"_s);
    EXPECT_THROW(e->ExcluirCaixa(7), TErroBanco);
    ExpectIgual(antes, Estado());
    EXPECT_EQ(Entradas(), 0);
}

TEST_P(LixeiraBanco, TwoUsersRemovingAndRestoringTheSameThing)
{
    // The second user works on the same databases from another program instance.
    TdmGlobal g2(dir);
    TdmExterno e2(&g2);
    g2.sqlConn->Open();
    e2.sqlConn->Open();
    const auto antes = Estado();

    Catalogo::ExcluirDetalhe(*g, 11);
    try {
        Catalogo::ExcluirDetalhe(g2, 11);
        ADD_FAILURE();
    } catch (const TErroBanco& x) {
        EXPECT_EQ(x.Tipo(), TTipoErroBanco::Removido);
    }
    e->ExcluirCaixa(7);
    EXPECT_THROW(e2.ExcluirCaixa(7), TErroBanco);
    ASSERT_EQ(Entradas(), 2);

    // The list is read once, before anything is restored, so the second user acts on codes that
    // the first has just used up, as with a window left open.
    const auto entradas = Lixeira::Entradas(g2);
    for (const Lixeira::TEntrada& en : entradas) {
        Lixeira::Restaurar(*g, e.get(), en.Codigo);
        try {
            Lixeira::Restaurar(g2, &e2, en.Codigo);
            ADD_FAILURE() << "restaurou duas vezes";
        } catch (const TErroBanco& x) {
            EXPECT_EQ(x.Tipo(), TTipoErroBanco::Removido);
            EXPECT_TRUE(x.Mensagem().contains(u"outro usuário"_s)) << x.Mensagem().toStdString();
        }
        EXPECT_THROW(Lixeira::ExcluirDefinitivamente(g2, en.Codigo), TErroBanco);
    }
    ExpectIgual(antes, Estado());

    // One user's restore waits for the other's, which wins; the loser is told, not failed.
    Catalogo::ExcluirDetalhe(*g, 11);
    const int entrada = UnicaEntrada();
    std::atomic<bool> seguro{false};
    // Database name and password are copied into the thread, which opens a client of its own; a Qt
    // SQL connection may be used only from the thread that created it.
    std::thread outro([&, local = g->sqlConn->DatabaseName, senha = Teste::Senha(GetParam())] {
        Teste::TOutroCliente b(local, senha);
        b.Segurar(u"DELETE FROM LIXEIRA WHERE COD_LX = %1"_s.arg(entrada));
        seguro = true;
        // Holds the deletion uncommitted long enough for the restore in the main thread to start
        // and run into the lock.
        QThread::msleep(400);
        b.Soltar(true);
    });
    // The restore must not start before the other client holds the row, or it would simply
    // succeed.
    while (!seguro)
        QThread::msleep(10);
    try {
        Lixeira::Restaurar(g2, &e2, entrada);
        ADD_FAILURE();
    } catch (const TErroBanco& x) {
        EXPECT_EQ(x.Tipo(), TTipoErroBanco::Removido) << x.Mensagem().toStdString();
    }
    outro.join();
    // The other client deleted the entry without putting the detail back, so a row here would mean
    // that the losing restore had inserted it.
    EXPECT_EQ(Teste::Contar(*g->sqlConn, u"SELECT COUNT(*) FROM DETALHE WHERE COD_DT = 11"_s), 0);
}

TEST_P(LixeiraBanco, OldEntriesArePurgedInTheBackground)
{
    Catalogo::ExcluirDetalhe(*g, 11);
    Marketing::Excluir(*g, 41);
    // Ages the detail's entry to 31 days, past the retention used here, and leaves the marketing
    // one fresh.
    Cat(u"UPDATE LIXEIRA SET QUANDO_LX = DATEADD(-31 DAY TO CURRENT_TIMESTAMP) WHERE TIPO_LX = 'DETALHE'"_s);
    std::atomic<int> quantos{-2};
    QString erro;
    // The callback stores the error text first and the count last. The test reads erro after
    // seeing the atomic count change, so the text is complete by then.
    Lixeira::ExpurgarEmSegundoPlano(g->LocalCatalogo(), Lixeira::DiasRetencao(*g),
                                    [&](int n, const QString& er) {
                                        erro = er;
                                        quantos = n;
                                    });
    // Waits at most 300 times 50 ms, 15 seconds; if the callback has not come by then, quantos is
    // still -2 and the next check fails.
    for (int i = 0; i < 300 && quantos == -2; ++i)
        QThread::msleep(50);
    EXPECT_EQ(quantos, 1) << erro.toStdString();
    const auto l = Lixeira::Entradas(*g);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l.first().Tipo, u"MARKETING"_s);
    // The line left is the marketing item's; the three of detail 11 and its callouts went with
    // their entry.
    EXPECT_EQ(Teste::Contar(*g->sqlConn, u"SELECT COUNT(*) FROM LIXEIRA_LINHA"_s), 1);
}

INSTANTIATE_TEST_SUITE_P(Modos, LixeiraBanco, ::testing::Values(Modo::Embutido, Modo::Servidor), nome);
}  // namespace
