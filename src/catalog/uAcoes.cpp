/*
 * Builds the window's actions and popup menus from two tables, once, in the constructor. The order
 * matters: icons are loaded first because actions take them by position, and actions come before
 * menus because the menus are filled with them. Both end up in arrays indexed by their enum
 * values, which is how Acao and Menu find them. The menus share the same QAction objects, so
 * enabling or hiding an action changes its menu entry as well.
 */
#include "uAcoes.h"

#include "uResources.h"

#include <QAction>
#include <QMenu>

using namespace Qt::Literals::StringLiterals;

TAcoes::TAcoes(QWidget* Janela) : QObject(Janela)
{
    setObjectName(u"Acoes"_s);
    // The position of a name in NomesImagensAcoes becomes the icon's number, so reordering that
    // list changes the icons of the actions below.
    for (const QString& nome : NomesImagensAcoes())
        FImagens.append(QIcon(QPixmap::fromImage(LoadBitmapFromResource(nome))));

    // One row for each TAcao value, in any order, since the row's acao picks the slot. A value
    // added to the enum without a row here would leave Acao() returning null. imagem is a position
    // in FImagens, and -1 means no icon; several rows may share one, as both 360º entries do with
    // 6.
    const struct {
        TAcao acao;
        QString nome, texto;
        int imagem;
    } acoes[] = {
        {TAcao::acPesquisar, u"acPesquisar"_s, u""_s, 9},
        {TAcao::acAdicionar, u"acAdicionar"_s, u"Adicionar produto"_s, 8},
        {TAcao::acExcluir, u"acExcluir"_s, u""_s, 0},
        {TAcao::acAgrupar, u"acAgrupar"_s, u""_s, 11},
        {TAcao::acGrupo, u"acGrupo"_s, u"Grupo"_s, 13},
        {TAcao::acLinha, u"acLinha"_s, u"Linha"_s, 14},
        {TAcao::acColecao, u"acColecao"_s, u"Coleção"_s, 12},
        {TAcao::acMarca, u"acMarca"_s, u"Marca"_s, 15},
        {TAcao::acExcluirProduto, u"acExcluirProduto"_s, u"Excluir produto"_s, -1},
        {TAcao::acExcluirProdutoLinha, u"acExcluirProdutoLinha"_s, u"Excluir produtos fora de linha"_s, -1},
        {TAcao::acRemoverImagem, u"acRemoverImagem"_s, u"Remover imagem"_s, 0},
        {TAcao::acOcultarZivovero, u"acOcultarZivovero"_s, u"Ocultar no catálogo"_s, 3},
        {TAcao::acExibirZivovero, u"acExibirZivovero"_s, u"Exibir no catálogo"_s, 2},
        {TAcao::acImportarPadronizacoes, u"acImportarPadronizações"_s, u"Importar novas padronizações"_s, 1},
        {TAcao::acCopiarImagemPadronizacao, u"acCopiarImagemPadronizacao"_s,
         u"Copiar foto para padronizações sem imagem"_s, 19},
        {TAcao::acExcluirPadronizacoesBloqueadas, u"acExcluirPadronizacoesBloqueadas"_s,
         u"Excluir padronizações bloqueadas"_s, 0},
        {TAcao::acImportarPasta, u"acImportarPasta"_s, u"Importar pasta..."_s, 1},
        {TAcao::acDetalheImagem, u"acDetalheImagem"_s, u"Imagem"_s, 4},
        {TAcao::acDetalheVideo, u"acDetalheVideo"_s, u"Vídeo"_s, 5},
        {TAcao::acDetalhe360, u"acDetalhe360"_s, u"Imagem 360º"_s, 6},
        {TAcao::acDetalhe360Arquivos, u"acDetalhe360Arquivos"_s, u"Imagem 360º de arquivos..."_s, 6},
        {TAcao::acMarketingImagem, u"acMarketingImagem"_s, u"Imagem"_s, 4},
        {TAcao::acMarketingVideo, u"acMarketingVideo"_s, u"Vídeo"_s, 5},
        {TAcao::acLixeira, u"acLixeira"_s, u"Lixeira..."_s, -1},
    };
    for (const auto& a : acoes) {
        // The actions belong to this object, while the menus further down belong to Janela; this
        // object is itself a child of Janela, so all go with the window.
        auto* ac = new QAction(a.texto, this);
        ac->setObjectName(a.nome);
        if (a.imagem >= 0)
            ac->setIcon(Imagem(a.imagem));
        FAcoes[size_t(a.acao)] = ac;
    }
    // The details and marketing entries stay disabled until their page enables them.
    for (TAcao a : {TAcao::acDetalheImagem, TAcao::acDetalheVideo, TAcao::acDetalhe360,
                    TAcao::acDetalhe360Arquivos, TAcao::acMarketingImagem, TAcao::acMarketingVideo})
        Acao(a)->setEnabled(false);

    // The order in itens is the order of the entries in the menu. The entries of popupExcluir are
    // not in the disabling loop above, so they start enabled, unlike those of the other two menus.
    const struct {
        TMenuAcoes menu;
        QString nome;
        std::initializer_list<TAcao> itens;
    } menus[] = {
        {TMenuAcoes::popupExcluir,
         u"popupExcluir"_s,
         {TAcao::acExcluirProduto, TAcao::acExcluirProdutoLinha, TAcao::acLixeira}},
        {TMenuAcoes::popupDetalhes,
         u"popupDetalhes"_s,
         {TAcao::acDetalheImagem, TAcao::acDetalheVideo, TAcao::acDetalhe360, TAcao::acDetalhe360Arquivos}},
        {TMenuAcoes::popupMarketing,
         u"popupMarketing"_s,
         {TAcao::acMarketingImagem, TAcao::acMarketingVideo}},
    };
    for (const auto& m : menus) {
        auto* menu = new QMenu(Janela);
        menu->setObjectName(m.nome);
        for (TAcao a : m.itens)
            menu->addAction(Acao(a));
        FMenus[size_t(m.menu)] = menu;
    }
}
