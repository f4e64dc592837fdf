// SPDX-License-Identifier: GPL-3.0-or-later
#include "WinogradChain.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <stdexcept>

#include <immintrin.h>
#include <sched.h>

// The kernels are compiled for AVX-512 whatever the rest of the build aims
// at; they only run where cpuSupported() says so.
#define LUMVANE_AVX512 __attribute__((target("avx512f")))

namespace
{

constexpr int block = 16; // channels a vector
constexpr int points = 36; // 6 x 6 transformed values per tile
constexpr int tile = 4; // output pixels a tile side

// Winograd F(4, 3) on the points 0, 1, -1, 2, -2 and infinity:
// out = A^T [(G w G^T) * (B^T d B)] A.
constexpr std::array<std::array<double, 3>, 6> g { {
    { 1.0 / 4, 0.0, 0.0 },
    { -1.0 / 6, -1.0 / 6, -1.0 / 6 },
    { -1.0 / 6, 1.0 / 6, -1.0 / 6 },
    { 1.0 / 24, 1.0 / 12, 1.0 / 6 },
    { 1.0 / 24, -1.0 / 12, 1.0 / 6 },
    { 0.0, 0.0, 1.0 },
} };

// B^T applied to six vectors.
LUMVANE_AVX512 inline void inputTransform(const __m512* d, __m512* t)
{
    const __m512 two = _mm512_set1_ps(2.0F);
    const __m512 four = _mm512_set1_ps(4.0F);
    const __m512 five = _mm512_set1_ps(5.0F);
    t[0] = _mm512_fmadd_ps(four, d[0], _mm512_fnmadd_ps(five, d[2], d[4]));
    const __m512 sum12 = _mm512_add_ps(d[1], d[2]);
    const __m512 diff12 = _mm512_sub_ps(d[1], d[2]);
    const __m512 sum34 = _mm512_add_ps(d[3], d[4]);
    const __m512 diff43 = _mm512_sub_ps(d[4], d[3]);
    t[1] = _mm512_fnmadd_ps(four, sum12, sum34);
    t[2] = _mm512_fmadd_ps(four, diff12, diff43);
    const __m512 diff31 = _mm512_sub_ps(d[3], d[1]);
    const __m512 diff42 = _mm512_sub_ps(d[4], d[2]);
    t[3] = _mm512_fmadd_ps(two, diff31, diff42);
    t[4] = _mm512_fnmadd_ps(two, diff31, diff42);
    t[5] = _mm512_fmadd_ps(four, d[1], _mm512_fnmadd_ps(five, d[3], d[5]));
}

// A^T applied to six vectors.
LUMVANE_AVX512 inline void outputTransform(const __m512* m, __m512* y)
{
    const __m512 two = _mm512_set1_ps(2.0F);
    const __m512 four = _mm512_set1_ps(4.0F);
    const __m512 eight = _mm512_set1_ps(8.0F);
    const __m512 sum12 = _mm512_add_ps(m[1], m[2]);
    const __m512 diff12 = _mm512_sub_ps(m[1], m[2]);
    const __m512 sum34 = _mm512_add_ps(m[3], m[4]);
    const __m512 diff34 = _mm512_sub_ps(m[3], m[4]);
    y[0] = _mm512_add_ps(_mm512_add_ps(m[0], sum12), sum34);
    y[1] = _mm512_fmadd_ps(two, diff34, diff12);
    y[2] = _mm512_fmadd_ps(four, sum34, sum12);
    y[3] = _mm512_add_ps(_mm512_fmadd_ps(eight, diff34, diff12), m[5]);
}

// Geometry of one run, shared by the kernels.
struct Grid {
    int height = 0;
    int width = 0;
    int tilesX = 0;
    std::size_t plane = 0; // floats of one channel block
};

// Transforms channel blocks [firstBlock, firstBlock + blocks) of the tile
// at (tileY, tileX) into v: point p of channel c at v[p * pointStride + c].
LUMVANE_AVX512 void transformTile(const Grid& grid,
    const float* source,
    int firstBlock,
    int blocks,
    int tileY,
    int tileX,
    float* v,
    std::size_t pointStride)
{
    const int y0 = tileY * tile - 1;
    const int x0 = tileX * tile - 1;
    const bool inside = y0 >= 0 && x0 >= 0 && y0 + 6 <= grid.height && x0 + 6 <= grid.width;
    const auto at = [&](int r, int c) { return (static_cast<std::size_t>(y0 + r) * grid.width + x0 + c) * block; };
    for (int b = 0; b < blocks; ++b) {
        const float* s = source + static_cast<std::size_t>(firstBlock + b) * grid.plane;
        // Columns first, straight from memory, so that only the 36 halfway
        // values are kept (the tile's 36 inputs would not fit in registers
        // beside them).
        __m512 rows[6][6];
#pragma GCC unroll 6
        for (int c = 0; c < 6; ++c) {
            __m512 column[6];
            if (inside) {
#pragma GCC unroll 6
                for (int r = 0; r < 6; ++r)
                    column[r] = _mm512_loadu_ps(s + at(r, c));
            } else {
                const int x = x0 + c;
                for (int r = 0; r < 6; ++r) {
                    const int y = y0 + r;
                    const bool there = y >= 0 && y < grid.height && x >= 0 && x < grid.width;
                    column[r] = there ? _mm512_loadu_ps(s + at(r, c)) : _mm512_setzero_ps();
                }
            }
            __m512 done[6];
            inputTransform(column, done);
#pragma GCC unroll 6
            for (int r = 0; r < 6; ++r)
                rows[r][c] = done[r];
        }
        float* out = v + static_cast<std::size_t>(b) * block;
#pragma GCC unroll 6
        for (int r = 0; r < 6; ++r) {
            __m512 done[6];
            inputTransform(rows[r], done);
#pragma GCC unroll 6
            for (int c = 0; c < 6; ++c)
                _mm512_storeu_ps(out + static_cast<std::size_t>(r * 6 + c) * pointStride, done[c]);
        }
    }
}

struct OutputTarget {
    const float* bias = nullptr;
    const WinogradChain::Addend* addends = nullptr;
    int addendCount = 0;
    DnnlActivation activation = DnnlActivation::none;
    float alpha = 0.0F;
    float* data = nullptr; // blocked, first block of the output
    int firstBlock = 0; // of the output's blocks, the one this call starts at
};

// The inverse transform of one tile's products (point p of channel c at
// m[p * pointStride + c]) with bias, addends and activation, written where
// the tile lies inside the image.
LUMVANE_AVX512 void finishTile(const Grid& grid,
    const float* m,
    std::size_t pointStride,
    int blocks,
    int tileY,
    int tileX,
    const OutputTarget& target)
{
    const int y0 = tileY * tile;
    const int x0 = tileX * tile;
    const int rowsHere = std::min(tile, grid.height - y0);
    const int columnsHere = std::min(tile, grid.width - x0);
    const __m512 zero = _mm512_setzero_ps();
    const __m512 alpha = _mm512_set1_ps(target.alpha);
    for (int b = 0; b < blocks; ++b) {
        const float* source = m + static_cast<std::size_t>(b) * block;
        __m512 half[4][6];
        for (int c = 0; c < 6; ++c) {
            __m512 column[6];
            __m512 done[4];
            for (int r = 0; r < 6; ++r)
                column[r] = _mm512_loadu_ps(source + static_cast<std::size_t>(r * 6 + c) * pointStride);
            outputTransform(column, done);
            for (int r = 0; r < 4; ++r)
                half[r][c] = done[r];
        }
        const int outBlock = target.firstBlock + b;
        const __m512 bias = _mm512_loadu_ps(target.bias + static_cast<std::size_t>(outBlock) * block);
        const std::size_t planeOffset = static_cast<std::size_t>(outBlock) * grid.plane;
        for (int r = 0; r < rowsHere; ++r) {
            __m512 done[4];
            outputTransform(half[r], done);
            for (int c = 0; c < columnsHere; ++c) {
                const std::size_t at = planeOffset + (static_cast<std::size_t>(y0 + r) * grid.width + x0 + c) * block;
                __m512 value = _mm512_add_ps(done[c], bias);
                for (int a = 0; a < target.addendCount; ++a) {
                    value = _mm512_fmadd_ps(
                        _mm512_set1_ps(target.addends[a].scale), _mm512_loadu_ps(target.addends[a].data + at), value);
                }
                if (target.activation == DnnlActivation::relu) {
                    value = _mm512_maskz_mov_ps(_mm512_cmp_ps_mask(value, zero, _CMP_GT_OQ), value);
                } else if (target.activation == DnnlActivation::leakyRelu) {
                    value = _mm512_mask_mul_ps(value, _mm512_cmp_ps_mask(value, zero, _CMP_LT_OQ), value, alpha);
                }
                _mm512_storeu_ps(target.data + at, value);
            }
        }
    }
}

// c[rows x n] = a[rows x k] (rows lda apart) * b[k x n], n = 16 * Columns,
// Rows rows at a time in registers.
template <int Rows, int Columns>
LUMVANE_AVX512 void multiplyRows(const float* a, std::size_t lda, const float* b, int k, float* c)
{
    constexpr int n = Columns * block;
    // Fully unrolled, so the sums stay in registers.
    __m512 sum[Rows][Columns];
#pragma GCC unroll 24
    for (int r = 0; r < Rows; ++r) {
#pragma GCC unroll 4
        for (int j = 0; j < Columns; ++j)
            sum[r][j] = _mm512_setzero_ps();
    }
    for (int p = 0; p < k; ++p) {
        __m512 row[Columns];
#pragma GCC unroll 4
        for (int j = 0; j < Columns; ++j)
            row[j] = _mm512_loadu_ps(b + static_cast<std::size_t>(p) * n + static_cast<std::size_t>(j) * block);
#pragma GCC unroll 24
        for (int r = 0; r < Rows; ++r) {
            const __m512 value = _mm512_set1_ps(a[r * lda + static_cast<std::size_t>(p)]);
#pragma GCC unroll 4
            for (int j = 0; j < Columns; ++j)
                sum[r][j] = _mm512_fmadd_ps(value, row[j], sum[r][j]);
        }
    }
#pragma GCC unroll 24
    for (int r = 0; r < Rows; ++r) {
#pragma GCC unroll 4
        for (int j = 0; j < Columns; ++j)
            _mm512_storeu_ps(c + static_cast<std::size_t>(r) * n + static_cast<std::size_t>(j) * block, sum[r][j]);
    }
}

// The last rows (fewer than a full block of them) in one pass too: rows of
// one at a time would load b once per row.
template <int Rows, int Columns>
LUMVANE_AVX512 void multiplyLastRows(const float* a, std::size_t lda, const float* b, int k, int rows, float* c)
{
    if constexpr (Rows > 0) {
        if (rows == Rows) {
            multiplyRows<Rows, Columns>(a, lda, b, k, c);
        } else {
            multiplyLastRows<Rows - 1, Columns>(a, lda, b, k, rows, c);
        }
    }
}

// Up to 24 sums in registers: 12 rows of 32 columns, 6 of 64, 24 of 16.
template <int Columns>
LUMVANE_AVX512 void multiplyColumns(const float* a, std::size_t lda, const float* b, int k, int rows, float* c)
{
    constexpr int rowsAtOnce = 24 / Columns;
    int r = 0;
    for (; r + rowsAtOnce <= rows; r += rowsAtOnce) {
        multiplyRows<rowsAtOnce, Columns>(
            a + static_cast<std::size_t>(r) * lda, lda, b, k, c + static_cast<std::size_t>(r) * Columns * block);
    }
    multiplyLastRows<rowsAtOnce - 1, Columns>(
        a + static_cast<std::size_t>(r) * lda, lda, b, k, rows - r, c + static_cast<std::size_t>(r) * Columns * block);
}

// c[rows x n] = a[rows x k] * b[k x n] for any n that is whole blocks; b and c
// are split into strips of at most 64 columns, c's strip of columns
// [first, first + width) at c + capacity * first, rows width apart.
LUMVANE_AVX512 void multiply(
    const float* a, std::size_t lda, const float* b, int k, int n, int rows, std::size_t capacity, float* c)
{
    std::vector<float> strip;
    for (int first = 0; first < n; first += 4 * block) {
        const int width = std::min(4 * block, n - first);
        const float* bStrip = b;
        if (width != n) {
            strip.resize(static_cast<std::size_t>(k) * width);
            for (int p = 0; p < k; ++p) {
                std::copy_n(b + static_cast<std::size_t>(p) * n + first,
                    width,
                    strip.begin() + static_cast<std::ptrdiff_t>(p) * width);
            }
            bStrip = strip.data();
        }
        float* cStrip = c + capacity * static_cast<std::size_t>(first);
        switch (width / block) {
        case 1:
            multiplyColumns<1>(a, lda, bStrip, k, rows, cStrip);
            break;
        case 2:
            multiplyColumns<2>(a, lda, bStrip, k, rows, cStrip);
            break;
        case 3:
            multiplyColumns<3>(a, lda, bStrip, k, rows, cStrip);
            break;
        default:
            multiplyColumns<4>(a, lda, bStrip, k, rows, cStrip);
            break;
        }
    }
}

} // namespace

bool WinogradChain::cpuSupported() { return __builtin_cpu_supports("avx512f") != 0; }

bool WinogradChain::fits(const DnnlConv& conv)
{
    const bool padded = conv.autoPad != DnnlAutoPad::explicitPads || conv.pads == std::array<int, 4> { 1, 1, 1, 1 };
    return !conv.transposed && conv.group == 1 && conv.kernel == std::array<int, 2> { 3, 3 }
    && conv.stride == std::array<int, 2> { 1, 1 } && conv.dilation == std::array<int, 2> { 1, 1 } && padded
        && conv.inChannels % block == 0 && conv.outChannels % block == 0 && conv.inChannels > 0 && conv.outChannels > 0
        && (conv.activation == DnnlActivation::none || conv.activation == DnnlActivation::relu
            || conv.activation == DnnlActivation::leakyRelu);
}

std::vector<float> WinogradChain::transformWeights(const std::vector<float>& weights, int outChannels, int inChannels)
{
    const auto in = static_cast<std::size_t>(inChannels);
    const auto out = static_cast<std::size_t>(outChannels);
    std::vector<float> transformed(points * in * out);
    for (std::size_t o = 0; o < out; ++o) {
        for (std::size_t i = 0; i < in; ++i) {
            const float* w = weights.data() + (o * in + i) * 9;
            std::array<std::array<double, 3>, 6> half {};
            for (std::size_t a = 0; a < 6; ++a) {
                for (std::size_t c = 0; c < 3; ++c)
                    half[a][c] = g[a][0] * w[c] + g[a][1] * w[3 + c] + g[a][2] * w[6 + c];
            }
            for (std::size_t a = 0; a < 6; ++a) {
                for (std::size_t b = 0; b < 6; ++b) {
                    const double value = half[a][0] * g[b][0] + half[a][1] * g[b][1] + half[a][2] * g[b][2];
                    transformed[((a * 6 + b) * in + i) * out + o] = static_cast<float>(value);
                }
            }
        }
    }
    return transformed;
}

WinogradChain::WinogradChain(int height, int width, std::vector<Conv> convs)
    : m_height(height)
    , m_width(width)
    , m_convs(std::move(convs))
    , m_tilesX((width + tile - 1) / tile)
    , m_tilesY((height + tile - 1) / tile)
{
    if (m_convs.size() < 2 || height < 1 || width < 1)
        throw std::invalid_argument("a Winograd chain needs two convolutions and an image");
    m_widestInput = 0;
    m_widestOutput = 0;
    for (std::size_t j = 0; j < m_convs.size(); ++j) {
        const Conv& conv = m_convs[j];
        const bool whole = conv.inChannels > 0 && conv.outChannels > 0 && conv.inChannels % block == 0
            && conv.outChannels % block == 0;
        const bool grows = j + 1 == m_convs.size() || m_convs[j + 1].inChannels == conv.inChannels + conv.outChannels;
        if (!whole || !grows || !conv.weights || conv.bias.size() != static_cast<std::size_t>(conv.outChannels)
            || conv.addends < 0)
            throw std::invalid_argument("the convolutions do not form a Winograd chain");
        m_widestInput = std::max(m_widestInput, conv.inChannels);
        m_widestOutput = std::max(m_widestOutput, conv.outChannels);
    }
    // A band's transforms are made at step b and last read by the last
    // convolution at step b + 2 (n - 1).
    m_ringBands = 2 * static_cast<int>(m_convs.size());
    const auto bandTiles = static_cast<std::size_t>(m_tilesX);
    m_ringStride = points * bandTiles * static_cast<std::size_t>(m_widestInput);
    m_productStride = points * bandTiles * static_cast<std::size_t>(m_widestOutput);
    m_scratchpadBytes
        = (static_cast<std::size_t>(m_ringBands) * m_ringStride + m_convs.size() * m_productStride) * sizeof(float);
}

namespace
{

// A band is one row of tiles.
struct Schedule {
    Grid grid;
    int bands = 0;
    int ringBands = 0;
    std::size_t bandTiles = 0;
    std::size_t ringStride = 0; // floats of one band of the ring
    std::size_t productStride = 0; // floats of one convolution's products
    int widestInput = 0;
    int widestOutput = 0;
};

// The work of one run, in the order it is handed out: for each step, the
// transforms of every stage, then the products of every stage, then the
// inverse transforms; stage j works on band step - 2j. A piece is one
// (step, phase, stage), cut into items (a few tiles of the band, or one of
// the 36 points). Threads take items in that order, but only once what the
// item needs is finished: no thread waits on a thread that holds no item, so
// a thread the system sets aside only holds up the work that needs its item,
// where a barrier per phase would hold everyone until every thread had run
// again.
enum Phase { transformPhase = 0, productPhase = 1, finishPhase = 2 };
constexpr int phases = 3;
constexpr int tilesAnItem = 8;

class Pieces
{
public:
    Pieces(const Schedule& s, int stages)
        : m_schedule(s)
        , m_stages(stages)
        , m_steps(s.bands + 2 * (stages - 1))
    {
        const int count = m_steps * phases * stages;
        m_first.resize(static_cast<std::size_t>(count) + 1);
        m_done = std::make_unique<std::atomic<int>[]>(static_cast<std::size_t>(count));
        int total = 0;
        for (int piece = 0; piece < count; ++piece) {
            m_first[static_cast<std::size_t>(piece)] = total;
            total += itemsOf(piece);
        }
        m_first[static_cast<std::size_t>(count)] = total;
    }

    int items() const { return m_first.back(); }
    int firstItem(int piece) const { return m_first[static_cast<std::size_t>(piece)]; }
    int step(int piece) const { return piece / (phases * m_stages); }
    Phase phase(int piece) const { return static_cast<Phase>(piece / m_stages % phases); }
    int stage(int piece) const { return piece % m_stages; }
    int band(int piece) const { return step(piece) - 2 * stage(piece); }

    // Whether everything the piece's items read, and everything still to
    // read what they overwrite, is finished.
    bool ready(int piece) const
    {
        const int at = step(piece);
        const int j = stage(piece);
        switch (phase(piece)) {
        case transformPhase:
            // The previous convolution's output on the band and the bands
            // above and below (each named: past the last band the pieces
            // are empty, so they stand for nothing before them), and the
            // last reader of the ring band this one replaces.
            return (j == 0
                       || (finished(at - 1, finishPhase, j - 1) && finished(at - 2, finishPhase, j - 1)
                           && finished(at - 3, finishPhase, j - 1)))
                && finished(at - 2 * j - 2, productPhase, m_stages - 1);
        case productPhase:
            // This band's transforms, and the inverse transforms that read
            // the products this piece overwrites.
            return finished(at, transformPhase, j) && finished(at - 1, finishPhase, j);
        case finishPhase:
            return finished(at, productPhase, j);
        }
        return false;
    }

    void markDone(int piece) { m_done[static_cast<std::size_t>(piece)].fetch_add(1, std::memory_order_release); }

private:
    int itemsOf(int piece) const
    {
        const int at = band(piece);
        if (at < 0 || at >= m_schedule.bands)
            return 0;
        if (phase(piece) == productPhase)
            return points;
        return (m_schedule.grid.tilesX + tilesAnItem - 1) / tilesAnItem;
    }

    bool finished(int step, Phase phase, int stage) const
    {
        if (step < 0)
            return true;
        const int piece = (step * phases + phase) * m_stages + stage;
        const auto index = static_cast<std::size_t>(piece);
        return m_done[index].load(std::memory_order_acquire) == m_first[index + 1] - m_first[index];
    }

    const Schedule& m_schedule;
    int m_stages;
    int m_steps;
    std::vector<int> m_first; // of each piece's items in the run's order
    std::unique_ptr<std::atomic<int>[]> m_done; // items finished, by piece
};

// Waiting for another thread's item: a short spin, then the processor is
// given up, so that the thread being waited for runs sooner on a busy
// machine.
class Wait
{
public:
    void once()
    {
        if (++m_times < 64) {
            _mm_pause();
        } else {
            sched_yield();
        }
    }
    void reset() { m_times = 0; }

private:
    int m_times = 0;
};

struct Chain {
    const Schedule& s;
    const std::vector<WinogradChain::Conv>& convs;
    float* buffer;
    float* output;
    const std::vector<std::vector<WinogradChain::Addend>>& addends;
    float* ring;
    float* products;

    float* ringBand(int band) const { return ring + static_cast<std::size_t>(band % s.ringBands) * s.ringStride; }
    std::size_t pointStride() const { return s.bandTiles * static_cast<std::size_t>(s.widestInput); }
};

// Transforms of stage `stage` (the chain's input for stage 0, convolution
// stage - 1's output otherwise) on tiles [first, end) of a band.
LUMVANE_AVX512 void transformItem(const Chain& c, int stage, int band, int first, int end)
{
    const std::size_t j = static_cast<std::size_t>(stage);
    const int firstChannel = stage == 0 ? 0 : c.convs[j - 1].inChannels;
    const int channels = stage == 0 ? c.convs[0].inChannels : c.convs[j - 1].outChannels;
    for (int index = first; index < end; ++index) {
        transformTile(c.s.grid,
            c.buffer,
            firstChannel / block,
            channels / block,
            band,
            index,
            c.ringBand(band) + static_cast<std::size_t>(index) * static_cast<std::size_t>(c.s.widestInput)
                + static_cast<std::size_t>(firstChannel),
            c.pointStride());
    }
}

// Convolution `stage`'s products at one point of the tiles of a band.
LUMVANE_AVX512 void productItem(const Chain& c, int stage, int band, int tiles, int point)
{
    const WinogradChain::Conv& conv = c.convs[static_cast<std::size_t>(stage)];
    multiply(c.ringBand(band) + static_cast<std::size_t>(point) * c.pointStride(),
        static_cast<std::size_t>(c.s.widestInput),
        conv.weights.get()
            + static_cast<std::size_t>(point) * static_cast<std::size_t>(conv.inChannels)
                * static_cast<std::size_t>(conv.outChannels),
        conv.inChannels,
        conv.outChannels,
        tiles,
        c.s.bandTiles,
        c.products + static_cast<std::size_t>(stage) * c.s.productStride
            + static_cast<std::size_t>(point) * c.s.bandTiles * static_cast<std::size_t>(conv.outChannels));
}

// Convolution `stage`'s inverse transforms on tiles [first, end) of a band.
LUMVANE_AVX512 void finishItem(const Chain& c, int stage, int band, int first, int end)
{
    const auto j = static_cast<std::size_t>(stage);
    const WinogradChain::Conv& conv = c.convs[j];
    const bool last = j + 1 == c.convs.size();
    OutputTarget target;
    target.bias = conv.bias.data();
    target.addends = c.addends[j].data();
    target.addendCount = static_cast<int>(c.addends[j].size());
    target.activation = conv.activation;
    target.alpha = conv.alpha;
    target.data = last ? c.output : c.buffer + static_cast<std::size_t>(conv.inChannels / block) * c.s.grid.plane;
    const auto n = static_cast<std::size_t>(conv.outChannels);
    for (int index = first; index < end; ++index) {
        // Products of one strip of 64 columns lie together (multiply()).
        for (int strip = 0; strip < conv.outChannels; strip += 4 * block) {
            const int width = std::min(4 * block, conv.outChannels - strip);
            const float* m = c.products + j * c.s.productStride + static_cast<std::size_t>(strip) * c.s.bandTiles
                + static_cast<std::size_t>(index) * static_cast<std::size_t>(width);
            OutputTarget part = target;
            part.firstBlock = strip / block;
            finishTile(c.s.grid, m, c.s.bandTiles * n, width / block, band, index, part);
        }
    }
}

LUMVANE_AVX512 void runItem(const Chain& c, const Pieces& pieces, int piece, int item)
{
    const int stage = pieces.stage(piece);
    const int band = pieces.band(piece);
    const int tiles = c.s.grid.tilesX;
    const int first = item * tilesAnItem;
    const int end = std::min(tiles, first + tilesAnItem);
    switch (pieces.phase(piece)) {
    case transformPhase:
        transformItem(c, stage, band, first, end);
        break;
    case productPhase:
        productItem(c, stage, band, tiles, item);
        break;
    case finishPhase:
        finishItem(c, stage, band, first, end);
        break;
    }
}

void runChain(const Chain& c)
{
    Pieces pieces(c.s, static_cast<int>(c.convs.size()));
    std::atomic<int> next { 0 };
    const int items = pieces.items();
#pragma omp parallel
    {
        int piece = 0;
        Wait wait;
        for (;;) {
            int item = next.load(std::memory_order_relaxed);
            if (item >= items)
                break;
            // Items are taken in order, so a thread's pieces only move on.
            while (pieces.firstItem(piece + 1) <= item)
                ++piece;
            if (!pieces.ready(piece)) {
                wait.once();
                continue;
            }
            if (!next.compare_exchange_weak(item, item + 1, std::memory_order_relaxed))
                continue;
            wait.reset();
            runItem(c, pieces, piece, item - pieces.firstItem(piece));
            pieces.markDone(piece);
        }
    }
}

} // namespace

void WinogradChain::run(
    float* buffer, float* output, const std::vector<std::vector<Addend>>& addends, std::byte* scratchpad) const
{
    if (addends.size() != m_convs.size())
        throw std::invalid_argument("one list of addends per convolution");
    Schedule s;
    s.grid = {
        m_height, m_width, m_tilesX, static_cast<std::size_t>(m_height) * static_cast<std::size_t>(m_width) * block
    };
    s.bands = m_tilesY;
    s.ringBands = m_ringBands;
    s.bandTiles = static_cast<std::size_t>(m_tilesX);
    s.widestInput = m_widestInput;
    s.widestOutput = m_widestOutput;
    s.ringStride = m_ringStride;
    s.productStride = m_productStride;
    auto* ring = reinterpret_cast<float*>(scratchpad);
    float* products = ring + static_cast<std::size_t>(m_ringBands) * m_ringStride;
    runChain({ s, m_convs, buffer, output, addends, ring, products });
}
