// Exits 1 unless two PNG files hold the same picture (their compression may differ). SDL's blitters
// blend with SIMD on a desktop and in plain C in wasm, so a blended pixel may round a few steps
// apart; anything more, or more than a few such pixels, is a different picture.
//   node same_pixels.cjs A.png B.png
"use strict";
const fs = require("fs");
const zlib = require("zlib");

function pixels(file) {
  const png = fs.readFileSync(file);
  let w = 0, h = 0, channels = 0;
  const data = [];
  for (let at = 8; at < png.length;) {
    const len = png.readUInt32BE(at), type = png.toString("latin1", at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + len);
    if (type === "IHDR") {
      w = body.readUInt32BE(0), h = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error(`${file}: only 8-bit, non-interlaced`);
      channels = { 0: 1, 2: 3, 4: 2, 6: 4 }[body[9]];
      if (!channels) throw new Error(`${file}: colour type ${body[9]}`);
    }
    if (type === "IDAT") data.push(body);
    at += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = w * channels, out = Buffer.alloc(stride * h);
  for (let y = 0; y < h; ++y) {
    const filter = raw[y * (stride + 1)], row = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? out[y * stride + x - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? out[(y - 1) * stride + x - channels] : 0;
      let p = row[x];
      if (filter === 1) p += a;
      else if (filter === 2) p += b;
      else if (filter === 3) p += (a + b) >> 1;
      else if (filter === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + x] = p & 255;
    }
  }
  return { w, h, channels, out };
}

const [a, b] = [pixels(process.argv[2]), pixels(process.argv[3])];
if (a.w !== b.w || a.h !== b.h || a.channels !== b.channels) {
  console.error(`${process.argv[3]}: ${b.w}x${b.h}, not ${a.w}x${a.h} like ${process.argv[2]}`);
  process.exit(1);
}
let differ = 0, most = 0;
for (let i = 0; i < a.out.length; ++i)
  if (a.out[i] !== b.out[i]) ++differ, most = Math.max(most, Math.abs(a.out[i] - b.out[i]));
if (most > 6 || differ > a.out.length * 0.1) {
  console.error(`${process.argv[3]}: ${differ} of ${a.out.length} bytes differ from ${process.argv[2]}, by up to ${most}`);
  process.exit(1);
}
