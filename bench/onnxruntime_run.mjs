// SPDX-License-Identifier: GPL-3.0-or-later
// Runs an ONNX model on ONNX Runtime (npm onnxruntime-node, CPU) on a square
// random input, the same way engine_bench runs the oneDNN engine, and prints
// seconds per output megapixel of the window and per useful megapixel (the
// window less a halo on each side).
//
// Usage: node onnxruntime_run.mjs MODEL.onnx SIDE [ROUNDS] [THREADS] [HALO]
// The module is loaded from the folder in ORT_NODE_MODULES (see
// onnxruntime_compare.sh, which installs it into a scratch folder).
import { createRequire } from 'node:module';
import path from 'node:path';
import os from 'node:os';

const [modelPath, sideText, roundsText, threadsText, haloText] = process.argv.slice(2);
if (!modelPath || !sideText) {
    console.error('usage: node onnxruntime_run.mjs MODEL.onnx SIDE [ROUNDS] [THREADS] [HALO]');
    process.exit(1);
}
const side = Number(sideText);
const rounds = Number(roundsText ?? 3);
const threads = Number(threadsText ?? os.cpus().length);
const halo = Number(haloText ?? 12);
const require = createRequire(path.join(process.env.ORT_NODE_MODULES ?? '.', 'node_modules', 'x.js'));
const ort = require('onnxruntime-node');

const session = await ort.InferenceSession.create(modelPath, {
    executionProviders: ['cpu'],
    graphOptimizationLevel: 'all',
    intraOpNumThreads: threads,
    interOpNumThreads: 1,
    executionMode: 'sequential',
});
let seed = 7;
const random = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
};
const data = new Float32Array(3 * side * side).map(() => random());
const feeds = { [session.inputNames[0]]: new ort.Tensor('float32', data, [1, 3, side, side]) };

const timed = async () => {
    const start = process.hrtime.bigint();
    const result = await session.run(feeds);
    const seconds = Number(process.hrtime.bigint() - start) / 1e9;
    const output = result[session.outputNames[0]];
    return { seconds, outputPixels: output.dims[2] * output.dims[3] };
};

const first = await timed();
const factor = Math.sqrt(first.outputPixels / (side * side));
const usefulMegapixels = (factor * (side - 2 * halo)) ** 2 / 1e6;
const perOutput = [];
for (let round = 0; round < rounds; ++round) {
    const { seconds, outputPixels } = await timed();
    perOutput.push(seconds / (outputPixels / 1e6));
    console.log(`round ${round + 1}: ONNX Runtime ${perOutput.at(-1).toFixed(3)} s/MP`);
}
perOutput.sort((a, b) => a - b);
const median = perOutput[Math.floor(perOutput.length / 2)];
console.log(`ONNX Runtime ${ort.env.versions.common} on ${threads} threads, window ${side} x ${side}: first run ` +
    `${first.seconds.toFixed(2)} s; median ${median.toFixed(3)} s per output MP, ` +
    `${(median * first.outputPixels / 1e6 / usefulMegapixels).toFixed(3)} per useful MP`);
