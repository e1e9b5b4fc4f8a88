"""Compares two renders of one song (bench/midi.sh): audible length, onset envelopes, chroma.

Usage: midi_compare.py REFERENCE.wav OTHER.wav
Prints: length_percent onset_correlation chroma_correlation
"""
import sys
import wave

import numpy as np

HOP = 0.01  # seconds per analysis frame
FFT = 2048


def load(path):
    with wave.open(path) as w:
        rate, channels = w.getframerate(), w.getnchannels()
        data = np.frombuffer(w.readframes(w.getnframes()), dtype=np.int16).astype(np.float64)
    return data.reshape(-1, channels).mean(axis=1) / 32768.0, rate


def spectrogram(signal, rate):
    hop = int(rate * HOP)
    frames = max(1, (len(signal) - FFT) // hop + 1)
    padded = np.concatenate([signal, np.zeros(FFT)])
    window = np.hanning(FFT)
    magnitudes = np.array([np.abs(np.fft.rfft(padded[i * hop:i * hop + FFT] * window)) for i in range(frames)])
    return magnitudes, np.fft.rfftfreq(FFT, 1.0 / rate)


def audible_length(signal, rate):
    """Seconds up to the last 10 ms that is within 50 dB of the loudest: renderers pad the end with
    silence of their own choosing, the music ends where the sound does."""
    hop = int(rate * HOP)
    n = len(signal) // hop
    rms = np.sqrt((signal[:n * hop].reshape(n, hop) ** 2).mean(axis=1))
    loud = np.nonzero(rms > rms.max() * 10 ** (-50 / 20))[0]
    return (loud[-1] + 1) * HOP if len(loud) else 0.0


def onsets(magnitudes):
    """Spectral flux of the log spectrum, half-wave rectified, smoothed over 50 ms (the console's
    player starts notes on 60 Hz frames)."""
    log = np.log1p(100 * magnitudes)
    flux = np.maximum(np.diff(log, axis=0), 0).sum(axis=1)
    kernel = np.hanning(7)
    return np.convolve(flux, kernel / kernel.sum(), mode="same")


def chroma(magnitudes, freqs):
    """Pitch-class energy per 100 ms, each block normalised; blocks of silence are zero."""
    use = (freqs >= 50) & (freqs <= 4000)
    classes = np.round(12 * np.log2(freqs[use] / 440.0)).astype(int) % 12
    per_frame = np.zeros((magnitudes.shape[0], 12))
    for c in range(12):
        per_frame[:, c] = (magnitudes[:, use][:, classes == c] ** 2).sum(axis=1)
    blocks = per_frame.shape[0] // 10
    out = per_frame[:blocks * 10].reshape(blocks, 10, 12).sum(axis=1)
    norms = np.linalg.norm(out, axis=1, keepdims=True)
    return np.where(norms > norms.max() * 1e-4, out / np.maximum(norms, 1e-30), 0)


def correlation(a, b):
    n = min(len(a), len(b))
    a, b = np.ravel(a[:n]), np.ravel(b[:n])
    if a.std() == 0 or b.std() == 0:
        return 0.0
    return float(np.corrcoef(a, b)[0, 1])


def main():
    ref, ref_rate = load(sys.argv[1])
    other, other_rate = load(sys.argv[2])
    assert ref_rate == other_rate, "both renders must share a rate"
    ref_len, other_len = audible_length(ref, ref_rate), audible_length(other, other_rate)
    ref_magnitudes, freqs = spectrogram(ref, ref_rate)
    other_magnitudes, _ = spectrogram(other, other_rate)
    length = abs(other_len - ref_len) / ref_len * 100
    print(f"{length:.2f} {correlation(onsets(ref_magnitudes), onsets(other_magnitudes)):.3f} "
          f"{correlation(chroma(ref_magnitudes, freqs), chroma(other_magnitudes, freqs)):.3f} {ref_len:.2f} {other_len:.2f}")


main()
