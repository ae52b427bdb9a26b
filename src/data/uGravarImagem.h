#pragma once
// The one way a picture is stored: a picture prepared in memory (Imagens::Preparar: the picture
// and its thumbnail as JPEG) goes to a variant's photo, a detail, a 360 frame or a marketing item,
// each in one statement. Used by the pages, the folder intake and the 360 intake alike.
#include <QString>

#include "uImagens.h"

class TdmGlobal;

struct TDestinoImagem {
    enum class TTipo { Foto, Detalhe, Quadro360, Marketing };
    TTipo Tipo = TTipo::Foto;
    QString Produto, Padronizacao;  // Foto
    int Codigo = 0;                 // Detalhe (COD_DT), Quadro360 (DETALHE360.ID), Marketing (COD_MK)

    static TDestinoImagem Foto(const QString& Produto, const QString& Padronizacao)
    {
        return {TTipo::Foto, Produto, Padronizacao, 0};
    }
    static TDestinoImagem Detalhe(int Codigo) { return {TTipo::Detalhe, {}, {}, Codigo}; }
    static TDestinoImagem Quadro360(int ID) { return {TTipo::Quadro360, {}, {}, ID}; }
    static TDestinoImagem Marketing(int Codigo) { return {TTipo::Marketing, {}, {}, Codigo}; }
};

// Stores Imagem at Destino. Throws TErroBanco as the operations it uses do (a 360 frame that no
// longer exists included).
void GravarImagem(TdmGlobal& Global, const TDestinoImagem& Destino, const Imagens::TImagemPreparada& Imagem);
