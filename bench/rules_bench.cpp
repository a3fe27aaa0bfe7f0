// Throughput of the NiuNiu and Baccarat rules, the byte-list codec and the DES text wrapper
// against the raw cipher.

#include <benchmark/benchmark.h>
#include <nettle/cbc.h>
#include <nettle/des.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "cards/Bacc_Odds.h"
#include "cards/Bacc_Rules.h"
#include "cards/Niu_Data.h"
#include "datautil/DataTransform.h"

namespace {

constexpr size_t kHands = 4096;

// kHands five-card hands, each dealt from a freshly shuffled deck, laid out seat after seat.
std::vector<CARDINFO> RandomHands() {
    std::array<CARDINFO, 52> deck;
    for (int n = 1; n <= 52; ++n) {
        int suit = (n - 1) / 13 + 1;
        int rank = (n - 1) % 13 + 1;
        deck[n - 1] = CARDINFO{1, 0, 0, 0, n, 0, suit, rank, static_cast<float>(std::min(rank, 10))};
    }
    std::mt19937 rng(42);
    std::vector<CARDINFO> hands;
    hands.reserve(kHands * 5);
    for (size_t h = 0; h < kHands; ++h) {
        std::shuffle(deck.begin(), deck.end(), rng);
        hands.insert(hands.end(), deck.begin(), deck.begin() + 5);
    }
    return hands;
}

void BM_Get_Result(benchmark::State& state) {
    const auto hands = RandomHands();
    CARDRESULT cr;
    size_t seat = 0;
    for (auto _ : state) {
        Niu_Data::Get_Result(hands, cr, static_cast<int>(seat));
        benchmark::DoNotOptimize(cr);
        seat = (seat + 1) % kHands;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.SetLabel("hands");
}
BENCHMARK(BM_Get_Result);

void BM_Get_Compare(benchmark::State& state) {
    const auto hands = RandomHands();
    std::vector<CARDRESULT> results(kHands);
    for (size_t seat = 0; seat < kHands; ++seat) {
        Niu_Data::Get_Result(hands, results[seat], static_cast<int>(seat));
        results[seat].Bet = 100;
    }
    size_t b = 1;
    for (auto _ : state) {
        Niu_Data::Get_Compare(results, 0, static_cast<int>(b));
        benchmark::DoNotOptimize(results[b]);
        b = b + 1 < kHands ? b + 1 : 1;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.SetLabel("comparisons");
}
BENCHMARK(BM_Get_Compare);

// One Baccarat round's rules: a coup dealt from the shoe by both third-card rules and the three
// boxes settled; the shoe is shuffled again when its cut card has come out, as at the table, so
// the shuffle's share of a round is in the figure.
void BM_BaccaratRound(benchmark::State& state) {
    std::mt19937 rng(42);
    const Bacc_Rules::Draw draw = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    auto shoe = Bacc_Rules::NewShoe(draw);
    const std::array<int64_t, Bacc_Rules::kBets> stakes = {100, 300, 50};
    int64_t net = 0;
    for (auto _ : state) {
        if (shoe.CutCardOut()) shoe = Bacc_Rules::NewShoe(draw);
        const Bacc_Rules::Coup coup = Bacc_Rules::DealCoup(shoe);
        net += Bacc_Rules::SettleRound(stakes, coup.Result()).net;
        benchmark::DoNotOptimize(net);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.SetLabel("rounds");
}
BENCHMARK(BM_BaccaratRound);

// The exact enumeration of every coup of the eight-deck shoe behind cardroom --strategy.
void BM_BaccaratShoeOdds(benchmark::State& state) {
    const auto shoe = Bacc_Odds::FullShoe(Bacc_Rules::kDecks);
    for (auto _ : state) {
        auto counts = Bacc_Odds::Enumerate(shoe);
        benchmark::DoNotOptimize(counts);
    }
}
BENCHMARK(BM_BaccaratShoeOdds)->Unit(benchmark::kMillisecond);

// One record of 64 fields written and read back; an item is one field written and read.
constexpr int kFields = 64;

void BM_CodecNumberFields(benchmark::State& state) {
    std::vector<uint8_t> list;
    list.reserve(1024);
    for (auto _ : state) {
        for (int i = 0; i < kFields / 4; ++i) {
            DataTransform::Add_Int(list, i * 7919);
            DataTransform::Add_Long(list, int64_t{i} * 1000000007);
            DataTransform::addBytesBitNumber(list, 2, i);
            DataTransform::Add_AssciiNumber(list, 6, i * 31);
        }
        int64_t sum = 0;
        for (int i = 0; i < kFields / 4; ++i) {
            sum += DataTransform::Get_Int(list);
            sum += DataTransform::Get_Long(list);
            sum += DataTransform::getBytesBitNumber(list, 2);
            sum += DataTransform::getBytesAssciiNumber(list, 6);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFields);
    state.SetLabel("fields");
}
BENCHMARK(BM_CodecNumberFields);

void CodecTextFields(benchmark::State& state, const std::string& text) {
    std::vector<uint8_t> list;
    list.reserve(2048);
    for (auto _ : state) {
        for (int i = 0; i < kFields; ++i) {
            DataTransform::Add_String(list, 16, text);
        }
        size_t total = 0;
        for (int i = 0; i < kFields; ++i) {
            total += DataTransform::Get_String(list, 16).size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFields);
    state.SetLabel("fields");
}
void BM_CodecAsciiTextFields(benchmark::State& state) { CodecTextFields(state, "Player 12 Table"); }
void BM_CodecBig5TextFields(benchmark::State& state) { CodecTextFields(state, "牛牛玩家一號桌"); }
BENCHMARK(BM_CodecAsciiTextFields);
BENCHMARK(BM_CodecBig5TextFields);

std::string KiBText() {
    std::string text(1024, ' ');
    for (size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char>(' ' + (i * 37) % 95);
    }
    return text;
}

void BM_EncryptDES_1KiB(benchmark::State& state) {
    const std::string text = KiBText();
    for (auto _ : state) {
        std::string hex = DataTransform::EncryptDES(text, "abcdefgh", "ABCDEFGH");
        benchmark::DoNotOptimize(hex);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024);
}
BENCHMARK(BM_EncryptDES_1KiB);

// The same bytes through the cipher alone: key schedule and CBC over the 1 KiB, no padding,
// no text conversion, no hex.
void BM_RawDesCbc_1KiB(benchmark::State& state) {
    const std::string text = KiBText();
    std::vector<uint8_t> out(text.size());
    for (auto _ : state) {
        des_ctx ctx;
        des_set_key(&ctx, reinterpret_cast<const uint8_t*>("abcdefgh"));
        uint8_t iv[DES_BLOCK_SIZE] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
        cbc_encrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(des_encrypt), DES_BLOCK_SIZE, iv, text.size(),
                    out.data(), reinterpret_cast<const uint8_t*>(text.data()));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024);
}
BENCHMARK(BM_RawDesCbc_1KiB);

}  // namespace
