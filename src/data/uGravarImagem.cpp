/*
 * Hands one prepared picture and its thumbnail to the store call for the destination's kind,
 * passing just the keys that kind uses; what the call throws reaches the caller.
 */
#include "uGravarImagem.h"

#include "uCatalogo.h"
#include "uCatalogoDetalhes.h"
#include "uInformativos.h"
#include "uMarketing.h"

void GravarImagem(TdmGlobal& Global, const TDestinoImagem& Destino, const Imagens::TImagemPreparada& Imagem)
{
    // A kind added to the enum needs its own case: a value without one stores nothing and raises
    // nothing.
    switch (Destino.Tipo) {
    case TDestinoImagem::TTipo::Foto:
        Catalogo::GravarFotoPadronizacao(Global, Destino.Produto, Destino.Padronizacao, Imagem.Imagem,
                                         Imagem.Thumb);
        break;
    case TDestinoImagem::TTipo::Detalhe:
        Catalogo::GravarImagemDetalhe(Global, Destino.Codigo, Imagem.Imagem, Imagem.Thumb);
        break;
    case TDestinoImagem::TTipo::Quadro360:
        Detalhes360::GravarFrame(Global, Destino.Codigo, Imagem.Imagem, Imagem.Thumb);
        break;
    case TDestinoImagem::TTipo::Marketing:
        Marketing::GravarImagem(Global, Destino.Codigo, Imagem.Imagem, Imagem.Thumb);
        break;
    }
}
