/*
 * Supplies the default sound player, forwarding to WavePlayer::playToEnd.
 */
#include "dialogs/DialogServices.h"

#include "speech/WavePlayer.h"

void DialogServices::playWave(const QString &file)
{
    WavePlayer::playToEnd(file);
}
