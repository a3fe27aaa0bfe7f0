#include "Synth.h"

#include <nlohmann/json.hpp>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace artgen {

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

// Equal temperament: MIDI note 69 is 440 Hz and 12 steps double the frequency, so 60 gives about
// 261.6 Hz.
double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Adds a tone with a soft attack and an exponential decay; harmonics give it a warmer colour.
void tone(Buffer& b, double start, double length, double hz, double gain, double decay, int harmonics = 3,
          double attack = 0.005) {
    // The start must not be negative, as only the end of the buffer is checked; whatever would run
    // past it is cut off.
    int s0 = static_cast<int>(start * kRate), n = static_cast<int>(length * kRate);
    for (int i = 0; i < n && s0 + i < static_cast<int>(b.size()); ++i) {
        double t = static_cast<double>(i) / kRate;
        // The decay is a rate per second: with 3 the level falls to about 37% after a third of a
        // second.
        double env = std::min(1.0, t / attack) * std::exp(-t * decay);
        // A short release so no note ends with a click.
        double tail = std::min(1.0, (length - t) / 0.01);
        double v = 0;
        // Harmonic h is weighted 1/h², so three of them can sum to as much as 1.36 and gain is not
        // an exact peak.
        for (int h = 1; h <= harmonics; ++h) v += std::sin(2 * kPi * hz * h * t) / (h * h);
        b[s0 + i] += static_cast<float>(gain * env * tail * v);
    }
}

// Adds filtered noise: the sound of cards and chips.
void noise(Buffer& b, double start, double length, double gain, double decay, double smooth, uint32_t seed) {
    // The fixed seed makes a clip come out the same on each run of a build.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    int s0 = static_cast<int>(start * kRate), n = static_cast<int>(length * kRate);
    double lp = 0;
    for (int i = 0; i < n && s0 + i < static_cast<int>(b.size()); ++i) {
        double t = static_cast<double>(i) / kRate;
        // One-pole low-pass: smooth = 1 leaves the noise unfiltered, smaller values make it duller
        // and quieter.
        lp += (u(rng) - lp) * smooth;
        // There is no release as in tone, so the decay has to bring the level down by the end: a
        // card flick of 0.03 at 120 ends near 3%.
        double env = std::min(1.0, t / 0.002) * std::exp(-t * decay);
        b[s0 + i] += static_cast<float>(gain * env * lp);
    }
}

// A looping tune: four bars of I - vi - IV - V in C, bass, chords and a light melody, ending
// where it began so the loop joins without a seam.
void music(Buffer& b, double length) {
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const int melody[16] = {72, 76, 79, 76, 72, 69, 72, 76, 69, 72, 77, 72, 74, 71, 67, 71};
    double bar = length / 8;  // two rounds of the four chords
    for (int k = 0; k < 8; ++k) {
        const int* c = chords[k % 4];
        double t0 = k * bar;
        // The bass takes the chord's first note two octaves down, then one octave down from
        // mid-bar.
        tone(b, t0, bar, noteHz(c[0] - 24), 0.22, 1.2, 2, 0.01);
        tone(b, t0 + bar / 2, bar / 2, noteHz(c[0] - 12), 0.12, 2.0, 2, 0.01);
        for (int beat = 0; beat < 4; ++beat) {
            for (int v = 0; v < 3; ++v) tone(b, t0 + beat * bar / 4, bar / 4, noteHz(c[v]), 0.05, 3.0, 3, 0.01);
        }
        for (int step = 0; step < 2; ++step) {
            // Two melody notes per bar over eight bars use the 16 entries once, so the second
            // round of chords gets a different tune.
            int m = melody[(k * 2 + step) % 16];
            tone(b, t0 + step * bar / 2, bar / 2, noteHz(m), 0.09, 2.2, 4, 0.01);
        }
    }
}

void washCard(Buffer& b, double length) {
    // A riffle: many short card flicks speeding up, then the bridge.
    double t = 0;
    uint32_t seed = 3;
    // Each gap is 3% shorter than the last, so flicks start at 0, 0.045, 0.0887 and so on; a new
    // seed for each keeps them from sounding identical.
    for (double gap = 0.045; t < length * 0.75; gap *= 0.97) {
        noise(b, t, 0.03, 0.5, 120, 0.6, seed++);
        t += gap;
    }
    noise(b, length * 0.8, length * 0.2, 0.35, 18, 0.15, 99);
}

void cardOut(Buffer& b, double length) {
    noise(b, 0, length, 0.6, 22, 0.35, 11);
    // A 60 ms low thump gives the swish of noise some body.
    tone(b, 0.0, 0.06, 180, 0.25, 60, 1);
}

void gameWin(Buffer& b, double length) {
    const int notes[] = {72, 76, 79, 84};
    // The notes enter 0.1 s apart and all ring to the end. In a clip too short for a late note its
    // length is zero or negative, and tone adds nothing.
    for (int i = 0; i < 4; ++i) tone(b, i * 0.1, length - i * 0.1, noteHz(notes[i]), 0.22, 3.0, 4);
    tone(b, 0.4, length - 0.4, noteHz(88), 0.12, 2.5, 2);
}

void bjBoom(Buffer& b, double length) {
    // The loop below has no check against b.size(), so length must be the one the buffer was sized
    // from.
    int n = static_cast<int>(length * kRate);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double hz = 40 + 160 * std::exp(-t * 9);
        // The pitch slides from 200 Hz towards 40 Hz, about 105 Hz at 0.1 s. Adding up the phase
        // step by step keeps the wave continuous and at the intended pitch; sin(2 * pi * hz * t)
        // would not.
        phase += 2 * kPi * hz / kRate;
        b[i] += static_cast<float>(0.7 * std::exp(-t * 4.5) * std::min(1.0, t / 0.003) * std::sin(phase));
    }
    noise(b, 0, length * 0.6, 0.5, 9, 0.25, 5);
    tone(b, 0.05, length - 0.05, noteHz(79), 0.12, 4, 3);
}

void button(Buffer& b, double length) {
    // The 1 ms attack keeps the click sharp; at these decay rates the default 5 ms would swallow
    // much of it.
    tone(b, 0, length, 1400, 0.35, 70, 2, 0.001);
    tone(b, 0, length * 0.5, 700, 0.2, 90, 1, 0.001);
}

// The clip at a peak of 0.9 at most, so no sample clips.
float peakScale(const Buffer& b) {
    float peak = 0;
    for (float v : b) peak = std::max(peak, std::abs(v));
    return peak > 0.9f ? 0.9f / peak : 1.0f;
}

bool writeWav(const std::filesystem::path& file, const Buffer& b) {
    std::ofstream out(file, std::ios::binary);
    if (!out) return false;
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t bytes = static_cast<uint32_t>(b.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    float scale = peakScale(b);
    for (float v : b) u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * scale * 32767))));
    return static_cast<bool>(out);
}

// Ogg Vorbis at this quality (-0.1 .. 1): a tune that is streamed as it plays needs no more.
constexpr float kVorbisQuality = 0.3f;

// Writes the clip as Ogg Vorbis, mono. The encoder's output depends only on the samples and
// the stream's serial number, which is fixed, so every build writes the same bytes.
bool writeOgg(const std::filesystem::path& file, const Buffer& b) {
    std::ofstream out(file, std::ios::binary);
    if (!out) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, kVorbisQuality) != 0) {
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    ogg_page og;
    auto writePage = [&] {
        out.write(reinterpret_cast<const char*>(og.header), og.header_len);
        out.write(reinterpret_cast<const char*>(og.body), og.body_len);
    };
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // The audio starts on a page of its own, as decoders expect.
    while (ogg_stream_flush(&os, &og) != 0) writePage();

    const float scale = peakScale(b);
    constexpr size_t kChunk = 4096;
    for (size_t at = 0;;) {
        size_t n = std::min(kChunk, b.size() - at);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) buffer[0][i] = b[at + i] * scale;
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            at += n;
        } else {
            // No more samples: the encoder ends the stream.
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) != 0) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &og) != 0) writePage();
            }
        }
        if (n == 0) break;
    }
    // The last page, which carries the end of the stream.
    while (ogg_stream_flush(&os, &og) != 0) writePage();
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return static_cast<bool>(out);
}

}  // namespace

int SynthesizeClips(const std::filesystem::path& clipList, const std::filesystem::path& out, int& warnings) {
    nlohmann::json j;
    try {
        std::ifstream in(clipList);
        if (!in) {
            std::cerr << "cr_artgen: warning: no clip list at " << clipList << "\n";
            ++warnings;
            return 0;
        }
        j = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        std::cerr << "cr_artgen: " << clipList << ": " << e.what() << "\n";
        return -1;
    }
    std::filesystem::create_directories(out);
    int count = 0;
    for (const auto& c : j.value("clips", nlohmann::json::array())) {
        std::string name = c.at("name").get<std::string>();
        double length = std::max(0.05, c.value("length", 1.0));
        Buffer b(static_cast<size_t>(length * kRate), 0.0f);
        if (name == "PlayMusic") {
            music(b, length);
        } else if (name == "WashCard") {
            washCard(b, length);
        } else if (name == "CardOut") {
            cardOut(b, length);
        } else if (name == "GameWin") {
            gameWin(b, length);
        } else if (name == "BJBoom") {
            bjBoom(b, length);
        } else if (name == "Button") {
            button(b, length);
        } else {
            std::cerr << "cr_artgen: warning: no recipe for the clip " << name << "; writing a plain tone\n";
            ++warnings;
            tone(b, 0, length, 440, 0.3, 3);
        }
        // A clip the game streams as it plays is written twice: as raw samples, which the desktop
        // streams with no decoding at all (a 16 s tune is 1.4 MB on disk and never in memory), and
        // compressed, which the page streams (its site would grow by the raw file). The other
        // clips are decoded whole when first played, and a WAV needs no decoding.
        bool stream = c.value("stream", false);
        if (!writeWav(out / (name + ".wav"), b) || (stream && !writeOgg(out / (name + ".ogg"), b))) {
            std::cerr << "cr_artgen: cannot write the clip " << name << " into " << out << "\n";
            return -1;
        }
        // A compressed copy left by an earlier build, of a clip no longer streamed, would be shipped.
        if (!stream) std::filesystem::remove(out / (name + ".ogg"));
        ++count;
    }
    return count;
}

}  // namespace artgen
