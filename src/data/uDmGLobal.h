#pragma once
// The catalog data module: the catalog and access connections, the catalog's named statements,
// the schema upgrade, and the small shared operations. One instance (dmGlobal) per process,
// owned by the application; everything runs on the user-interface thread.
#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

#include "UpdateList.h"
#include "uBanco.h"
#include "uInstalacao.h"

class TdmGlobal : public QObject {
    Q_OBJECT
public:
    // appDir: the folder of the executable, where Parametros.ini, Zivovero.ini and
    // Instalacao.ini live.
    explicit TdmGlobal(const QString& appDir, QObject* parent = nullptr);
    ~TdmGlobal() override;

    // The program's version: the project version of the build (CMakeLists.txt).
    const QString Versao;
    bool EnterModo = true;

    QString AppDir() const { return FAppDir; }
    QString ArquivoParametros() const;
    const TInstalacao& Instalacao() const { return FInstalacao; }

    TKvConnection* sqlConn;        // catalog
    TKvConnection* sqlConnAcesso;  // access
    // The ERP connection, registered by the ERP data module so the upgrade knows its target.
    TKvConnection* ConexaoERP = nullptr;

    TKvUpdateList Atualizacoes, Tabelas;

    TKvQuery sqlProdutos, sqlPadronizacao, sqlTabela, sqlTabelaAcesso, sqlVerificarAtualizacao,
        sqlGerarThumbs, sqlImagemPad, sqlThumbRef, sqlDetalhes, sqlThumbDetalhe, sqlDetalheImagem,
        sqlAtualizarDetalhe, sqlAtualizarVideo, sqlDetalheInfo, sqlDetalheInfos, sqlDetalhes360,
        sqlDetalhe360Images, sqlAtualizarDetalhe360, sqlMarketing, sqlThumbMarketing, sqlMarketingImagem,
        sqlAtualizarImagemMark, sqlAtualizarVideoMark, sqlExcluirPadronizacoesBloqueadas, sqlHoraServidor,
        sqlLogin, sqlPermissoes, sqlSenha;

    // Hooks the application installs. ConfigurarBanco shows the settings dialog modally (called
    // when Parametros.ini is missing as the catalog connection opens). FalhaScript reports a
    // script that failed: the message text and the driver's text. Without hooks nothing is shown
    // and failures are written to standard error.
    std::function<void()> ConfigurarBanco;
    std::function<void(int id, const QString& mensagem, const QString& detalhe)> FalhaScript;

    // GEN_ID on this module's connection (::Generator).
    int Generator(const QString& nome, int incremento);
    QDateTime HoraServidor();
    bool tabelaExiste(const QString& tabela);
    bool tabelaExisteAcesso(const QString& tabela);
    // The stored ERP location's bytes exactly as stored (empty without BD_PRINCIPAL or a row).
    QByteArray getSenha();

    bool validarLogin(const QString& usuario, const QString& senha);
    bool validarPermissao(const QString& grupo);
    QByteArray FormatarSenhaInstalacao(const QByteArray& usuario, const QByteArray& senha) const;

    // Applies the pending scripts meant for the database behind conexao.
    void AtualizarScripts(TKvConnection* conexao);

    // Password selected by Parametros.ini's [Banco] Chave (empty for anything but 1..4).
    QString SenhaSelecionada() const;
    // Where the catalog connection opens, from Parametros.ini (empty Banco without the file).
    TLocalBanco LocalCatalogo() const;
    // Update scripts (and the creation of their table) this process started, failed ones included:
    // rows read before a change of schema or data by a script are read again.
    int ScriptsExecutados = 0;

private:
    void sqlConnBeforeConnect();
    void sqlConnAfterConnect();
    void sqlConnAcessoBeforeConnect();
    void CriarTabelaAtualizacoes();
    void GerarThumbs(const QString& tabela, const QString& campoImagem, const QString& campoThumb);
    void aplicarItem(TKvConnection* conexao, const TKvUpdateItem& item, bool* scriptExecutado);
    // The codes in ATUALIZACOES; nothing when they cannot be read (no table yet).
    std::optional<QSet<int>> LerAplicados();

    QString FAppDir;
    // Read as the catalog opened, for its upgrade pass and once more for the ERP's.
    std::optional<QSet<int>> FAplicadosNaAbertura;
    TInstalacao FInstalacao;
};
