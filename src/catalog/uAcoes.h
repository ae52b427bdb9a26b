#pragma once
// TAcoes: the catalog window's action list (imgAcoes and the actions acXxx, with their captions,
// icons and object names) and the menus made of them. The frame makes it; the strip and the pages
// connect the actions they carry out and show, enable or hide them. User-interface thread only.
#include <QIcon>
#include <QList>
#include <QObject>
#include <array>

class QAction;
class QMenu;
class QWidget;

enum class TAcao {
    acPesquisar,
    acAdicionar,
    acExcluir,
    acAgrupar,
    acGrupo,
    acLinha,
    acColecao,
    acMarca,
    acExcluirProduto,
    acExcluirProdutoLinha,
    acRemoverImagem,
    acOcultarZivovero,
    acExibirZivovero,
    acImportarPadronizacoes,
    acCopiarImagemPadronizacao,
    acExcluirPadronizacoesBloqueadas,
    acImportarPasta,
    acDetalheImagem,
    acDetalheVideo,
    acDetalhe360,
    acDetalhe360Arquivos,
    acMarketingImagem,
    acMarketingVideo,
    acLixeira,
    Quantidade
};

// The menus of actions shown by the strip (popupExcluir) and the pages.
enum class TMenuAcoes { popupExcluir, popupDetalhes, popupMarketing, Quantidade };

class TAcoes : public QObject {
    Q_OBJECT
public:
    // Janela: the window the menus belong to.
    explicit TAcoes(QWidget* Janela);

    QAction* Acao(TAcao Acao) const { return FAcoes[size_t(Acao)]; }
    QMenu* Menu(TMenuAcoes Menu) const { return FMenus[size_t(Menu)]; }
    // imgAcoes: 0 excluir ... 19 copiar imagem.
    QIcon Imagem(int Indice) const { return FImagens.value(Indice); }

private:
    std::array<QAction*, size_t(TAcao::Quantidade)> FAcoes{};
    std::array<QMenu*, size_t(TMenuAcoes::Quantidade)> FMenus{};
    QList<QIcon> FImagens;
};
