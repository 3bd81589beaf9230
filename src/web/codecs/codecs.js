// The PNG and GIF libraries the program's codec halves call
// (export/png_codec_web.cpp, export/gif_codec_web.cpp): fast-png, fflate and
// gifenc, bundled by esbuild into one classic script, codecs.js, which the
// page loads before the program (a page opened from disk may not load
// modules). It turns what the libraries give into what the codec's
// interface promises, as libpng is told to on the desktop: every picture as
// 8-bit RGBA, or a palette picture's indices one byte each.
import PngDecoder from './node_modules/fast-png/lib/png_decoder.js';
import { encode as encodePngPicture } from 'fast-png';
import { Unzlib, gzipSync } from 'fflate';
import { GIFEncoder } from 'gifenc';

const GreyScale = 0, TrueColour = 2, Indexed = 3, GreyAlpha = 4, TrueColourAlpha = 6;

// A PNG's text is Latin-1: one character a byte.
function latin1(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 8192) {
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
  }
  return text;
}

// The bytes of the pixel data the header's rows need after inflating, each
// row with its filter byte; Adam7's seven passes are rows of their own.
function neededPixelBytes(width, height, bitsPerPixel, interlaced) {
  const rows = (w, h) => (w > 0 && h > 0 ? h * (1 + Math.ceil((w * bitsPerPixel) / 8)) : 0);
  if (!interlaced) return rows(width, height);
  const passes = [[0, 0, 8, 8], [4, 0, 8, 8], [0, 4, 4, 8], [2, 0, 4, 4], [0, 2, 2, 4],
    [1, 0, 2, 2], [0, 1, 1, 2]];
  let total = 0;
  for (const [x, y, xStep, yStep] of passes) {
    total += rows(Math.ceil((width - x) / xStep), Math.ceil((height - y) / yStep));
  }
  return total;
}

// A sample of depth bits at pixel i of a row-packed buffer (rows start on a byte).
function packedSample(data, rowBytes, width, depth, i) {
  const y = Math.floor(i / width), x = i % width;
  const bit = x * depth;
  const byte = data[y * rowBytes + (bit >> 3)];
  return (byte >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
}

// transparent: a gray or RGB picture's transparent colour, as stored, or null.
function decodePng(bytes, transparent) {
  const decoder = new PngDecoder(bytes, { checkCrc: true });
  const png = decoder.decode();
  const { width, height, depth, channels, data } = png;
  const colourType = decoder._colorType;
  const interlaced = decoder._interlaceMethod === 1;
  const depths = { [GreyScale]: [1, 2, 4, 8, 16], [TrueColour]: [8, 16], [Indexed]: [1, 2, 4, 8],
    [GreyAlpha]: [8, 16], [TrueColourAlpha]: [8, 16] };
  if (!(depths[colourType] || []).includes(depth)) {
    throw new Error('a bit depth of ' + depth + ' does not go with colour type ' + colourType);
  }
  if (interlaced && depth < 8) {
    throw new Error('interlaced pictures of fewer than 8 bits a sample are not read here');
  }
  if (decoder._inflatorResult.length < neededPixelBytes(width, height, depth * channels, interlaced)) {
    throw new Error('not enough image data');
  }
  const count = width * height;
  if (colourType === Indexed) {
    if (!png.palette) throw new Error('a palette picture without its palette');
    const indices = new Uint8Array(count);
    if (depth === 8) {
      indices.set(data.subarray(0, count));
    } else {
      const rowBytes = Math.ceil((width * depth) / 8);
      for (let i = 0; i < count; i++) indices[i] = packedSample(data, rowBytes, width, depth, i);
    }
    const palette = new Uint8Array(png.palette.length * 4);
    png.palette.forEach((colour, i) => {
      palette.set([colour[0], colour[1], colour[2], colour.length > 3 ? colour[3] : 255], i * 4);
    });
    return { width, height, indexed: true, palette, pixels: indices };
  }
  // Samples to 8 bits: small grays stretched, 16 bits rounded to the nearest.
  const max = (1 << depth) - 1;
  const rowBytes = Math.ceil((width * depth * channels) / 8);
  const raw = (i, c) => (depth < 8 ? packedSample(data, rowBytes, width, depth, i) : data[i * channels + c]);
  const eight = depth === 16 ? v => (v * 255 + 32895) >>> 16 : depth === 8 ? v => v : v => (v * 255) / max;
  const key = transparent;
  const rgba = new Uint8Array(count * 4);
  for (let i = 0; i < count; i++) {
    let r, g, b, a = 255;
    if (colourType === GreyScale || colourType === GreyAlpha) {
      const v = raw(i, 0);
      r = g = b = eight(v);
      if (colourType === GreyAlpha) a = eight(raw(i, 1));
      else if (key && key.length >= 1 && v === key[0]) a = 0;
    } else if (colourType === TrueColour || colourType === TrueColourAlpha) {
      const vr = raw(i, 0), vg = raw(i, 1), vb = raw(i, 2);
      r = eight(vr); g = eight(vg); b = eight(vb);
      if (colourType === TrueColourAlpha) a = eight(raw(i, 3));
      else if (key && key.length >= 3 && vr === key[0] && vg === key[1] && vb === key[2]) a = 0;
    } else {
      throw new Error('unknown colour type ' + colourType);
    }
    rgba[i * 4] = r; rgba[i * 4 + 1] = g; rgba[i * 4 + 2] = b; rgba[i * 4 + 3] = a;
  }
  return { width, height, indexed: false, palette: new Uint8Array(0), pixels: rgba };
}

// pixels: RGBA or indices, rows packed; palette: RGBA of each entry; texts
// in order, Latin-1 bytes.
function encodePng(width, height, indexed, pixels, palette, texts, level) {
  const text = {};
  for (const [key, value] of texts) text[latin1(key)] = latin1(value);
  const picture = { width, height, data: pixels, depth: 8, channels: indexed ? 1 : 4, text };
  if (indexed) {
    // fast-png writes the transparency chunk from the entries whose alpha
    // is not 255, closed up: an opaque entry before the last transparent
    // one would shift the alphas after it. Those entries say 255 as 511,
    // which the byte it is written into holds as 255; the opaque ones after
    // the last transparent one are left out, as the chunk ends there.
    let lastTransparent = -1;
    for (let i = 0; i < palette.length / 4; i++) if (palette[i * 4 + 3] !== 255) lastTransparent = i;
    picture.palette = [];
    for (let i = 0; i < palette.length / 4; i++) {
      const entry = [palette[i * 4], palette[i * 4 + 1], palette[i * 4 + 2]];
      if (lastTransparent >= 0) entry.push(i < lastTransparent && palette[i * 4 + 3] === 255 ? 511 : palette[i * 4 + 3]);
      picture.palette.push(entry);
    }
  }
  return encodePngPicture(picture, { zlib: { level } });
}

// zlib-compressed bytes inflated, or null when they are damaged or would
// inflate to more than limit bytes.
function inflate(bytes, limit) {
  const parts = [];
  let total = 0, failed = false;
  const stream = new Unzlib(part => {
    total += part.length;
    if (total > limit) failed = true;
    else parts.push(part);
  });
  try {
    stream.push(bytes, true);
  } catch {
    return null;
  }
  if (failed) return null;
  const out = new Uint8Array(total);
  let at = 0;
  for (const part of parts) { out.set(part, at); at += part.length; }
  return out;
}

// CRC-32 of bytes: fflate's, as the trailer of a gzip member holds it.
function crc32(bytes) {
  const member = gzipSync(bytes, { level: 0 });
  return new DataView(member.buffer, member.byteOffset, member.length).getUint32(member.length - 8, true) >>> 0;
}

// colours: 256 x RGB; frames: arrays of width x height indices.
function encodeGif(width, height, colours, background, transparent, delayCentiseconds, frames) {
  const palette = [];
  for (let i = 0; i < 256; i++) palette.push([colours[i * 3], colours[i * 3 + 1], colours[i * 3 + 2]]);
  const gif = GIFEncoder();
  frames.forEach((frame, i) => {
    gif.writeFrame(frame, width, height, {
      palette: i === 0 ? palette : null, // one colour table, the screen's
      repeat: 0, // for ever
      delay: delayCentiseconds * 10,
      transparent: transparent >= 0,
      transparentIndex: Math.max(transparent, 0),
      dispose: 2, // each frame replaces the one before: restore to background
    });
  });
  gif.finish();
  const bytes = gif.bytes();
  bytes[11] = background; // the screen's background index, after "GIF89a", size and flags
  return bytes;
}

// Runs step and keeps its bytes for the program to take; returns their
// length, or the negated length of the failure's message, kept instead.
function run(step) {
  try {
    codecs.kept = step();
    return codecs.kept.length;
  } catch (error) {
    codecs.kept = new TextEncoder().encode(String((error && error.message) || error || 'failed'));
    return -codecs.kept.length;
  }
}

const codecs = { decodePng, encodePng, inflate, crc32, encodeGif, run, kept: null, palette: null };
globalThis.QuillmarkCodecs = codecs;
