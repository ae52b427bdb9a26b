// The main window's actions, image list, menus and the grouping pop-up.
#include "uPrincipal.h"

#include "uItemGaleria.h"
#include "uKvButton.h"
#include "uPopupGrupo.h"
#include "uResources.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>

void TfrmGaleria::CriarAcoes()
{
    for (const QString& nome : NomesImagensAcoes())
        imgAcoes.append(QIcon(QPixmap::fromImage(LoadBitmapFromResource(nome))));

    auto acao = [this](QAction*& ac, const char* nome, const char* texto, int imagem) {
        ac = new QAction(QString::fromUtf8(texto), this);
        ac->setObjectName(QString::fromUtf8(nome));
        if (imagem >= 0)
            ac->setIcon(ImagemAcao(imagem));
        Acoes.append(ac);
    };
    acao(acPesquisar, "acPesquisar", "", 9);
    acao(acAdicionar, "acAdicionar", "Adicionar produto", 8);
    acao(acExcluir, "acExcluir", "", 0);
    acao(acAgrupar, "acAgrupar", "", 11);
    acao(acGrupo, "acGrupo", "Grupo", 13);
    acao(acLinha, "acLinha", "Linha", 14);
    acao(acColecao, "acColecao", "Coleção", 12);
    acao(acMarca, "acMarca", "Marca", 15);
    acao(acExcluirProduto, "acExcluirProduto", "Excluir produto", -1);
    acao(acExcluirProdutoLinha, "acExcluirProdutoLinha", "Excluir produtos fora de linha", -1);
    acao(acRemoverImagem, "acRemoverImagem", "Remover imagem", 0);
    acao(acOcultarZivovero, "acOcultarZivovero", "Ocultar no catálogo", 3);
    acao(acExibirZivovero, "acExibirZivovero", "Exibir no catálogo", 2);
    acao(acImportarPadronizacoes, "acImportarPadronizações", "Importar novas padronizações", 1);
    acao(acCopiarImagemPadronizacao, "acCopiarImagemPadronizacao",
         "Copiar foto para padronizações sem imagem", 19);
    acao(acExcluirPadronizacoesBloqueadas, "acExcluirPadronizacoesBloqueadas",
         "Excluir padronizações bloqueadas", 0);
    acao(acDetalheImagem, "acDetalheImagem", "Imagem", 4);
    acao(acDetalheVideo, "acDetalheVideo", "Video", 5);
    acao(acDetalhe360, "acDetalhe360", "Imagem 360º", 6);
    acao(acMarketingImagem, "acMarketingImagem", "Imagem", 4);
    acao(acMarketingVideo, "acMarketingVideo", "Video", 5);

    connect(acGrupo, &QAction::triggered, this, [this] { acGrupoExecute(); });
    connect(acLinha, &QAction::triggered, this, [this] { acLinhaExecute(); });
    connect(acColecao, &QAction::triggered, this, [this] { acColecaoExecute(); });
    connect(acMarca, &QAction::triggered, this, [this] { acMarcaExecute(); });

    auto menu = [this](QMenu*& m, const char* nome, std::initializer_list<QAction*> itens) {
        m = new QMenu(this);
        m->setObjectName(QString::fromLatin1(nome));
        for (QAction* a : itens)
            m->addAction(a);
    };
    menu(popupExcluir, "popupExcluir", {acExcluirProduto, acExcluirProdutoLinha});
    menu(popupPadron, "popupPadron",
         {acRemoverImagem, acOcultarZivovero, acExibirZivovero, acImportarPadronizacoes,
          acCopiarImagemPadronizacao, acExcluirPadronizacoesBloqueadas});
    menu(popupImagem, "popupImagem", {});
    menu(popupDetalhes, "popupDetalhes", {acDetalheImagem, acDetalheVideo, acDetalhe360});
    menu(popupMarketing, "popupMarketing", {acMarketingImagem, acMarketingVideo});
}

QIcon TfrmGaleria::ImagemAcao(int Indice) const { return imgAcoes.value(Indice); }

void TfrmGaleria::CriarPopupGrupo()
{
    popGrupo = new TPopupCallout(this);
    popGrupo->setObjectName(QStringLiteral("popGrupo"));
    popGrupo->resize(169, 220);
    TCalloutRect* call = popGrupo->Callout();
    call->setObjectName(QStringLiteral("callGrupo"));
    call->CalloutWidth = 22;
    call->CalloutLength = 9;
    call->CalloutOffset = 185;
    call->CornerRadius = 5;

    rectGrupoSelecao = new QWidget(call);
    rectGrupoSelecao->setObjectName(QStringLiteral("rectGrupoSelecao"));
    rectGrupoSelecao->setAttribute(Qt::WA_TransparentForMouseEvents);
    rectGrupoSelecao->setAutoFillBackground(true);
    QPalette ps = rectGrupoSelecao->palette();
    ps.setColor(QPalette::Window, QColor(0x7B, 0x99, 0x59, int(0.3 * 255)));
    rectGrupoSelecao->setPalette(ps);
    rectGrupoSelecao->setGeometry(8, 5, 161, 46);

    auto botao = [&](TKvButton*& b, const char* nome, QAction* ac, int y, int imagem) {
        b = new TKvButton(call);
        b->setObjectName(QString::fromLatin1(nome));
        b->setGeometry(15, y, 144, 44);
        b->setImage(NomesImagensAcoes().value(imagem));
        b->setText(ac->text());
        b->setImageAlign(TKvImageAlign::Left);
        b->setTextAligment(TKvTextAlign::Leading);
        QFont f = b->TextPart()->font();
        f.setPixelSize(18);
        b->TextPart()->setFont(f);
        QPalette p = b->TextPart()->palette();
        p.setColor(QPalette::WindowText, QColor(0xFF5F6062));
        b->TextPart()->setPalette(p);
        connect(b, &TKvButton::OnClick, ac, [ac](QObject*) { ac->trigger(); });
    };
    botao(btGrupo, "btGrupo", acGrupo, 5, 13);
    botao(btLinha, "btLinha", acLinha, 49, 14);
    botao(btColecao, "btColecao", acColecao, 93, 12);
    botao(btMarca, "btMarca", acMarca, 137, 15);
    rectGrupoSelecao->raise();

    chkApenasEmLinha = new QCheckBox(QStringLiteral("Apenas em Linha"), call);
    chkApenasEmLinha->setObjectName(QStringLiteral("chkApenasEmLinha"));
    chkApenasEmLinha->setGeometry(20, 182, 143, 33);
    QPalette pc = chkApenasEmLinha->palette();
    pc.setColor(QPalette::WindowText, QColor(0xFF5F6062));
    chkApenasEmLinha->setPalette(pc);
    connect(chkApenasEmLinha, &QCheckBox::clicked, this, [this] { chkApenasEmLinhaChange(); });

    popGrupo->OnPopup = [this] { popGrupoPopup(); };
}

void TfrmGaleria::acExcluirExecute(QObject* Sender)
{
    if (auto* b = qobject_cast<QWidget*>(Sender))
        popupExcluir->popup(PosicaoPopupExcluir(b));
}

QPoint TfrmGaleria::PosicaoPopupExcluir(QWidget* Botao) const
{
    const QPoint naJanela = Botao->mapTo(this, QPoint(0, 0));
    return mapToGlobal(naJanela + QPoint(Botao->width(), Botao->height() + 30));
}

void TfrmGaleria::acAgruparExecute(QObject* Sender)
{
    if (auto* b = qobject_cast<QWidget*>(Sender))
        AbrirPopup(b, popGrupo, TPlacement::Right);
}

void TfrmGaleria::AbrirPopup(QWidget* Target, TPopupCallout* Popup, TPlacement Placement)
{
    Popup->setPlacement(Placement);
    Popup->setPlacementTarget(Target);
    if (Placement == TPlacement::Right) {
        Popup->Callout()->setCalloutPosition(TCalloutPosition::Left);
        Popup->setMarginBottom(5);
    } else if (Placement == TPlacement::Top) {
        Popup->Callout()->setCalloutPosition(TCalloutPosition::Bottom);
        Popup->setMarginBottom(0);
    }
    Popup->Popup();
}

void TfrmGaleria::popGrupoPopup()
{
    int k = 0;
    switch (FTipoAbas) {
    case TTipoAbas::taGrupo:
        k = 0;
        break;
    case TTipoAbas::taLinha:
        k = 1;
        break;
    case TTipoAbas::taColecao:
        k = 2;
        break;
    case TTipoAbas::taMarca:
        k = 3;
        break;
    }
    const bool direita = popGrupo->Callout()->CalloutPosition() == TCalloutPosition::Right;
    rectGrupoSelecao->setGeometry(8, 5 + k * btGrupo->height(), direita ? 159 : 161, 46);
    chkApenasEmLinha->setChecked(FApenasEmLinha);
}

void TfrmGaleria::AcaoAgrupamento(TTipoAbas Tipo)
{
    if (FTipoAbas != Tipo) {
        FTipoAbas = Tipo;
        CriarAbasProduto();
    }
    popGrupo->hide();
}

void TfrmGaleria::acGrupoExecute() { AcaoAgrupamento(TTipoAbas::taGrupo); }
void TfrmGaleria::acLinhaExecute() { AcaoAgrupamento(TTipoAbas::taLinha); }
void TfrmGaleria::acColecaoExecute() { AcaoAgrupamento(TTipoAbas::taColecao); }
void TfrmGaleria::acMarcaExecute() { AcaoAgrupamento(TTipoAbas::taMarca); }

void TfrmGaleria::chkApenasEmLinhaChange()
{
    setApenasEmLinha(chkApenasEmLinha->isChecked());
    popGrupo->hide();
}

void TfrmGaleria::setApenasEmLinha(bool Value)
{
    FApenasEmLinha = Value;
    const QSignalBlocker bloqueio(chkApenasEmLinha);
    chkApenasEmLinha->setChecked(Value);
    FiltrarReferencias();
}
