// galvora-admin: installation and support commands that need no window.
//   galvora-admin init DIR      new installation with empty databases
//   galvora-admin demo DIR      new installation with sample data
//   galvora-admin upgrade DIR   applies the pending schema scripts as the program does at start
//   galvora-admin photos DIR FOLDER [--dry-run]
//                               places a shoot folder's photos on the variants named by the files
//   galvora-admin trash DIR [--restore ID] [--purge DAYS]
//                               lists, restores or purges the removals kept in the trash
//   galvora-admin coverage DIR [--csv FILE] [--missing]
//                               the catalogue's coverage per group, and its lines as CSV
//   galvora-admin spin DIR REF VARIANT FOLDER [--description TEXT] [--dry-run]
//                               makes a turntable's folder a 360 detail of the variant
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>

#include "uBanco.h"
#include "uSaida.h"
#include "uCmdTrash.h"
#include "uCmdCoverage.h"
#include "uDMExterno.h"
#include "uCmdSpin.h"
#include "uDemo.h"
#include "uDmGLobal.h"
#include "uEsquema.h"
#include "uImportarPasta.h"
#include "uIniFile.h"

using namespace Qt::Literals::StringLiterals;

namespace {
int uso()
{
    std::fprintf(
        stderr, "Uso:\n"
                "  galvora-admin init DIR [--server HOST/PORTA]\n"
                "                              cria DIR com bancos vazios, Parametros.ini e Instalacao.ini\n"
                "                              (--server: os bancos num servidor Firebird neste computador,\n"
                "                              com a senha do SYSDBA em ISC_PASSWORD)\n"
                "  galvora-admin demo DIR [--server HOST/PORTA]\n"
                "                              como init, com dados de demonstração\n"
                "  galvora-admin upgrade DIR   aplica os scripts pendentes aos bancos de DIR\n"
                "  galvora-admin photos DIR PASTA [--dry-run]\n"
                "                              coloca as fotos de PASTA nas padronizações que os nomes\n"
                "                              dos arquivos indicam (--dry-run: só mostra, não grava)\n"
                "  galvora-admin trash DIR [--restore ID] [--purge DIAS]\n"
                "                              lista, restaura ou esvazia a lixeira\n"
                "  galvora-admin coverage DIR [--csv ARQUIVO] [--missing]\n"
                "                              cobertura por grupo; --csv grava as padronizações\n"
                "                              (--missing: só as incompletas)\n"
                "  galvora-admin spin DIR REF PADRONIZACAO PASTA [--description TEXTO] [--dry-run]\n"
                "                              cria um detalhe 360º com as fotos de PASTA\n");
    return 2;
}

// Exit codes of photos besides 0 (the run went through), 1 (it could not start) and
// SaidaInterrompida.
constexpr int SaidaConexaoPerdida = 4;  // the database server went away during the run

// galvora-admin photos DIR FOLDER [--dry-run]: one line per entry of the folder in name order,
// then a summary. SIGINT and SIGTERM stop it between two files (the one being written is stored
// whole or not at all); a lost server stops it at the first write that finds it gone.
int photos(const QStringList& args)
{
    QStringList posicionais;
    bool simular = false;
    for (const QString& a : args) {
        if (a == u"--dry-run"_s)
            simular = true;
        else if (a.startsWith(u"--"_s)) {
            Escrever(stderr, u"Opção desconhecida: %1"_s.arg(ImportarPasta::Visivel(a)));
            return 1;
        } else
            posicionais << a;
    }
    if (posicionais.size() != 2) {
        Escrever(stderr, u"Uso: galvora-admin photos DIR PASTA [--dry-run]"_s);
        return 1;
    }
    const QString dir = posicionais[0], pasta = posicionais[1];
    if (!QFile::exists(QDir(dir).filePath(u"Parametros.ini"_s))) {
        Escrever(stderr, u"Parametros.ini não encontrado em %1"_s.arg(
                             ImportarPasta::Visivel(QDir::toNativeSeparators(dir))));
        return 1;
    }
    QStringList arquivos;
    try {
        arquivos = ImportarPasta::ArquivosDaPasta(pasta);
    } catch (const std::exception& e) {
        Escrever(stderr, ImportarPasta::Visivel(QString::fromUtf8(e.what())));
        return 1;
    }
    const auto interrompido = [total = arquivos.size()](qsizetype feitos) {
        Escrever(stdout, u"Interrompido a pedido: %1 de %2 arquivos."_s.arg(feitos).arg(total));
        return SaidaInterrompida;
    };
    TdmGlobal global(QDir(dir).absolutePath());
    TdmExterno externo(&global);
    QList<ImportarPasta::TArquivo> lista;
    try {
        global.sqlConn->Open();
        externo.sqlConn->Open();
        lista = ImportarPasta::Relacionar(global, externo, arquivos);
    } catch (const std::exception& e) {
        if (Firebird::ParadaPedida())
            return interrompido(0);
        EscreverErro(u"Não foi possível abrir os bancos da instalação:"_s, e);
        return 1;
    }
    if (Firebird::ParadaPedida())
        return interrompido(0);
    // Lines come in name order: a file is printed once every file before it is settled; after a
    // stop, the files not reached get no line.
    qsizetype impressas = 0;
    auto imprimirAte = [&](qsizetype fim) {
        for (; impressas < fim; ++impressas) {
            const ImportarPasta::TResultado r = lista[impressas].Resultado;
            if (r == ImportarPasta::TResultado::Pendente || r == ImportarPasta::TResultado::NaoImportada)
                return;
            Escrever(stdout, ImportarPasta::Linha(lista[impressas]));
        }
    };
    ImportarPasta::TOpcoes opcoes;
    opcoes.Gravar = !simular;
    opcoes.Progresso = [&](int, int, const ImportarPasta::TArquivo&) {
        imprimirAte(lista.size());
        return true;
    };
    opcoes.Interromper = [] { return Firebird::ParadaPedida(); };
    ImportarPasta::TFim fim;
    ImportarPasta::Executar(global, lista, opcoes, &fim);
    imprimirAte(lista.size());
    switch (fim.Parada) {
    case ImportarPasta::TParada::Nenhuma:
    case ImportarPasta::TParada::Cancelada:
        break;
    case ImportarPasta::TParada::Interrompida:
        return interrompido(impressas);
    case ImportarPasta::TParada::ConexaoPerdida:
        Escrever(stderr, u"A conexão com o banco de dados foi perdida: importação parada em %1 de %2 "
                         "arquivos (os anteriores ficaram gravados)."_s.arg(impressas)
                             .arg(lista.size()));
        Escrever(stderr, u"  Detalhes: "_s + ImportarPasta::Visivel(fim.Detalhe));
        return SaidaConexaoPerdida;
    }
    Escrever(stdout, ImportarPasta::Resumo(lista, simular));
    return 0;
}

int upgrade(const QString& dir)
{
    if (!QFile::exists(QDir(dir).filePath(QStringLiteral("Parametros.ini")))) {
        std::fprintf(stderr, "Parametros.ini não encontrado em %s\n",
                     qPrintable(QDir::toNativeSeparators(dir)));
        return 1;
    }
    // A database file cut short (a failed copy, a full disk) opens, and fails only where the
    // missing pages are read: refuse it before any script writes into it.
    {
        const TIniFile parametros(QDir(dir).filePath(QStringLiteral("Parametros.ini")));
        int danificados = 0;
        for (const char* chave : {"DB_ZIVOVERO", "DB", "ACESSO"}) {
            const QString dano = Esquema::ConferirArquivo(
                parametros.ReadString(QStringLiteral("Paths"), QString::fromLatin1(chave), QString()));
            if (!dano.isEmpty()) {
                ++danificados;
                std::fprintf(stderr, "%s\n", qPrintable(dano));
            }
        }
        if (danificados) {
            std::fprintf(stderr, "Nenhum banco foi atualizado.\n");
            return 1;
        }
    }
    TdmGlobal global(QDir(dir).absolutePath());
    int falhas = 0;
    global.FalhaScript = [&](int, const QString& msg, const QString& detalhe) {
        ++falhas;
        std::fprintf(stderr, "%s\n  %s\n", qPrintable(msg), qPrintable(detalhe));
    };
    TdmExterno externo(&global);
    global.sqlConn->Open();
    externo.sqlConn->Open();
    if (Firebird::ParadaPedida()) {
        // The scripts not yet applied stay pending for the next run.
        std::fprintf(stderr, "Interrompido a pedido.\n");
        return 0;
    }
    if (falhas) {
        std::fprintf(stderr, "%d script(s) falharam.\n", falhas);
        return 1;
    }
    std::printf("Bancos atualizados.\n");
    return 0;
}

// What a new installation's run creates, so that a failed run leaves nothing behind and a rerun
// finds things as they were: the folder and any missing parent folders, or, when the folder
// already existed empty, everything put inside it.
class TNovaInstalacao {
public:
    explicit TNovaInstalacao(const QString& dir) : FDir(QDir(dir).absolutePath())
    {
        for (QString p = FDir; !QFileInfo(p).exists() && !QFileInfo(p).isSymLink();) {
            FCriadas << p;
            const QString pai = QFileInfo(p).absolutePath();
            if (pai == p)
                break;
            p = pai;
        }
        FJaTinhaConteudo = FCriadas.isEmpty() && !QDir(FDir).isEmpty();
    }

    void Desfazer() const
    {
        // A folder that was not empty is refused before anything is written, and stays untouched.
        if (FJaTinhaConteudo)
            return;
        if (FCriadas.isEmpty()) {
            const QDir d(FDir);
            for (const QFileInfo& f :
                 d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
                if (f.isDir() && !f.isSymLink())
                    QDir(f.absoluteFilePath()).removeRecursively();
                else
                    QFile::remove(f.absoluteFilePath());
            }
            return;
        }
        QDir(FDir).removeRecursively();
        for (const QString& p : FCriadas)
            QDir().rmdir(p);
    }

private:
    QString FDir;
    QStringList FCriadas;  // deepest first
    bool FJaTinhaConteudo = false;
};
}  // namespace

int main(int argc, char** argv)
{
    // Pictures of the demo are drawn without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (const QString falta = Firebird::ClienteIndisponivel(); !falta.isEmpty()) {
        std::fprintf(stderr, "Erro: %s\n", falta.toUtf8().constData());
        return 1;
    }
    // SIGINT and SIGTERM stop the work at the next statement (what was committed stays, nothing
    // is half-written) and the command ends, leaving no half-made installation behind.
    Firebird::AssumirSinais([](int) { Firebird::PedirParada(); });
    const QStringList args = app.arguments();
    if (args.size() >= 2 && args[1] == QStringLiteral("photos"))
        return photos(args.mid(2));
    if (args.size() >= 2 && args[1] == u"trash"_s)
        return ComandoTrash(args.mid(2));
    if (args.size() >= 2 && args[1] == QStringLiteral("coverage"))
        return coverage(args.mid(2));
    if (args.size() >= 2 && args[1] == QStringLiteral("spin"))
        return ComandoSpin(args.mid(2));
    const bool instalar = args.size() >= 3 && (args[1] == u"init"_s || args[1] == u"demo"_s);
    Esquema::TOpcoesInstalacao opcoes;
    if (instalar && args.size() == 5 && args[3] == u"--server"_s && !args[4].isEmpty()) {
        // The databases are made by the server, at this folder's path: it runs on this computer.
        // Its password comes from Firebird's own variable, never from the command line.
        opcoes.Prefixo = args[4] + u':';
        opcoes.Senha = qEnvironmentVariable("ISC_PASSWORD");
        if (opcoes.Senha.isEmpty()) {
            std::fprintf(stderr, "Erro: defina ISC_PASSWORD com a senha do SYSDBA do servidor %s.\n",
                         qPrintable(args[4]));
            return 1;
        }
    } else if (args.size() != 3) {
        return uso();
    }
    const QString cmd = args[1];
    const QString dir = args[2];
    // A run stopped by SIGINT/SIGTERM ends with status 0, as asked; any other failure with 1.
    const auto falhou = [](const std::exception& e) {
        if (Firebird::ParadaPedida()) {
            std::fprintf(stderr, "Interrompido a pedido.\n");
            return 0;
        }
        std::fprintf(stderr, "Erro: %s\n", e.what());
        return 1;
    };
    if (cmd == QStringLiteral("init") || cmd == QStringLiteral("demo")) {
        const TNovaInstalacao nova(dir);
        try {
            Esquema::CriarInstalacao(dir, opcoes);
            if (cmd == QStringLiteral("demo"))
                Demo::Popular(dir);
        } catch (const std::exception& e) {
            nova.Desfazer();
            return falhou(e);
        }
        std::printf("%s criada em %s\n", cmd == QStringLiteral("init") ? "Instalação" : "Demonstração",
                    qPrintable(QDir::toNativeSeparators(dir)));
        return 0;
    }
    if (cmd != QStringLiteral("upgrade"))
        return uso();
    try {
        return upgrade(dir);
    } catch (const std::exception& e) {
        return falhou(e);
    }
}
