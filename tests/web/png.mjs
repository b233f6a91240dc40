// Reads 8-bit PNGs without interlacing: the indexed ones velixor-replay writes (one colour
// number per pixel) and the RGB or RGBA screenshots of the browser (3 or 4 bytes per pixel).
import { inflateSync } from 'node:zlib';
import { readFileSync } from 'node:fs';

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

export function readPng(path) {
  const file = readFileSync(path);
  let offset = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const data = [];
  while (offset < file.length) {
    const length = file.readUInt32BE(offset);
    const type = file.toString('latin1', offset + 4, offset + 8);
    const body = file.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = { 3: 1, 2: 3, 6: 4 }[body[9]];
      if (body[8] !== 8 || !channels || body[12] !== 0) {
        throw new Error(`${path}: not an 8-bit, non-interlaced indexed, RGB or RGBA PNG`);
      }
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const row = width * channels;
  const bytes = new Uint8Array(row * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (row + 1)];
    for (let i = 0; i < row; ++i) {
      const at = y * row + i;
      const left = i >= channels ? bytes[at - channels] : 0;
      const up = y > 0 ? bytes[at - row] : 0;
      const upLeft = i >= channels && y > 0 ? bytes[at - row - channels] : 0;
      const value = raw[y * (row + 1) + 1 + i];
      const predicted = [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)][filter];
      if (predicted === undefined) throw new Error(`${path}: unknown filter ${filter}`);
      bytes[at] = (value + predicted) & 0xff;
    }
  }
  return { width, height, channels, bytes };
}
