/*
 * Keeps one shared set of receivers, created on first use.
 */
#include "core/processor/QRBEditorReceivers.h"

QRBEditorReceivers& editorReceivers()
{
    static QRBEditorReceivers receivers;
    return receivers;
}
