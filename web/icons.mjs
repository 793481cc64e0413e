// The web app's icons, drawn here rather than kept as pictures: a guard's yellow view fan over the
// dark floor, and the blue hero slipping past it. Written as PNGs at the sizes a phone asks for;
// the "maskable" one keeps its drawing inside the middle 80 % that every mask shape leaves.
// Usage: node web/icons.mjs <out dir>   (or import { writeIcons })
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, "ascii");
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}
// RGBA pixels, row by row, as a PNG file.
export function encodePng(width, height, rgba) {
  const raw = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; ++y) {
    raw[y * (width * 4 + 1)] = 0; // no filter
    rgba.copy(raw, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8); // 8 bits, RGBA
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk("IHDR", header),
    chunk("IDAT", zlib.deflateSync(raw, { level: 9 })), chunk("IEND", Buffer.alloc(0))]);
}

// The icon at size x size; `inset` is the share of each side left as plain ground.
function draw(size, inset) {
  const px = Buffer.alloc(size * size * 4);
  const ground = [29, 34, 48], fan = [245, 200, 66], hero = [66, 135, 245], shade = [16, 19, 27];
  const s = size * (1 - 2 * inset), o = size * inset; // the drawing's square
  const samples = 4; // per axis, for smooth edges
  for (let y = 0; y < size; ++y)
    for (let x = 0; x < size; ++x) {
      const acc = [0, 0, 0];
      for (let sy = 0; sy < samples; ++sy)
        for (let sx = 0; sx < samples; ++sx) {
          // In the drawing's own units, 0..1 from the top left.
          const u = (x + (sx + 0.5) / samples - o) / s, v = (y + (sy + 0.5) / samples - o) / s;
          let c = ground;
          // The fan: from a camera at the top, 70 degrees wide, 0.75 long.
          const dx = u - 0.5, dy = v - 0.1, r = Math.hypot(dx, dy);
          if (dy > 0 && r < 0.75 && Math.abs(Math.atan2(dx, dy)) < 0.61) c = fan;
          // The hero's shadow and body: a circle low right, outside the fan's edge.
          if (Math.hypot(u - 0.7, v - 0.78) < 0.16) c = shade;
          if (Math.hypot(u - 0.68, v - 0.72) < 0.14) c = hero;
          for (let k = 0; k < 3; ++k) acc[k] += c[k];
        }
      const i = (y * size + x) * 4;
      for (let k = 0; k < 3; ++k) px[i + k] = Math.round(acc[k] / (samples * samples));
      px[i + 3] = 255;
    }
  return encodePng(size, size, px);
}

// The icons for the manifest, written into dir; their manifest entries.
export function writeIcons(dir) {
  const icons = [
    { src: "icon-192.png", sizes: "192x192", size: 192, inset: 0.06, purpose: "any" },
    { src: "icon-512.png", sizes: "512x512", size: 512, inset: 0.06, purpose: "any" },
    { src: "icon-maskable-512.png", sizes: "512x512", size: 512, inset: 0.16, purpose: "maskable" },
  ];
  fs.mkdirSync(dir, { recursive: true });
  for (const icon of icons) fs.writeFileSync(path.join(dir, icon.src), draw(icon.size, icon.inset));
  return icons.map(({ src, sizes, purpose }) => ({ src, sizes, type: "image/png", purpose }));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  if (!process.argv[2]) {
    console.error("usage: node web/icons.mjs <out dir>");
    process.exit(2);
  }
  for (const icon of writeIcons(process.argv[2])) console.log(`${icon.src} ${icon.sizes} ${icon.purpose}`);
}
