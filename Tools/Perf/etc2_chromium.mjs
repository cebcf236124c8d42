// RGBA against ETC2 atlases in the system's headless Chromium (WebGL 2 on SwiftShader, as the
// browser tests run it): for each form, a fresh browser uploads the same atlases the way the
// game would (RGBA: the PNG decoded by the browser, premultiplied, texImage2D; ETC2: the
// baker's .etc2 blocks, compressedTexImage2D), draws each once, and reports the upload time
// (to the first drawn pixel) and the resident memory of the GPU process read from outside
// (a page cannot see GPU memory), beside the same browser with no atlas uploaded. It also
// draws one atlas both ways and compares the pixels.
//
//   build/asan/bin/tavlo_baker --etc2-atlases DIR        (DIR: a copy of Resources/Sprites)
//   node Tools/Perf/etc2_chromium.mjs --sprites DIR [--atlases atlas_19,atlas_20,atlas_3] [--port N]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const { requireBrowser, openChromium, parseArgs, sleep } = await import(path.join(here, '../../Web/test/harness.mjs'));
const { serve } = await import(path.join(here, '../../Web/test/serve.mjs'));

const args = parseArgs();
const sprites = path.resolve(args.sprites || 'build/asan/bin/Resources/Sprites');
const names = (args.atlases || 'atlas_19,atlas_20,atlas_3,atlas_0').split(',');
for (const n of names)
  for (const ext of ['.png', '.etc2'])
    if (!fs.existsSync(path.join(sprites, n + ext))) {
      console.error(`etc2_chromium: no ${n}${ext} in ${sprites} (tavlo_baker --etc2-atlases ${sprites})`);
      process.exit(1);
    }

// The page: the atlases and a blank document, served from one scratch folder.
const site = fs.mkdtempSync(path.join(os.tmpdir(), 'tavlo-etc2-site-'));
fs.writeFileSync(path.join(site, 'index.html'), '<!doctype html><canvas id="c" width="64" height="64"></canvas>');
for (const n of names)
  for (const ext of ['.png', '.etc2']) fs.copyFileSync(path.join(sprites, n + ext), path.join(site, n + ext));

const { chromiumPath, chromium } = await requireBrowser('etc2_chromium', { site });
const server = await serve(site, +(args.port || 0));

function rssKiB(pid) {
  try {
    return +fs.readFileSync(`/proc/${pid}/status`, 'utf8').match(/VmRSS:\s+(\d+)/)[1];
  } catch {
    return 0;
  }
}
// The GPU process of the browser that runs on this profile: the gpu-process whose parent (the
// browser, or its zygote) was started on the profile.
function gpuProcess(profile) {
  const cmdline = (pid) => {
    try {
      return fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
    } catch {
      return '';
    }
  };
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    if (!cmdline(pid).includes('--type=gpu-process')) continue;
    const ppid = (fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1] || '').split(' ')[1];
    if (cmdline(ppid).includes(profile) || cmdline(pid).includes(profile)) return +pid;
  }
  return 0;
}

// In the page: uploads each atlas in the given form and draws it once (a 1 x 1 read back
// waits for the GPU process); returns the milliseconds of each.
async function uploadAll(page, form, list) {
  return page.evaluate(async ({ form, list }) => {
    const canvas = document.getElementById('c');
    const gl = canvas.getContext('webgl2', { premultipliedAlpha: true, antialias: false });
    const etc = gl.getExtension('WEBGL_compressed_texture_etc');
    if (form === 'etc2' && !etc) return { error: 'no WEBGL_compressed_texture_etc' };
    window.useProgram(gl, 'out vec2 uv; void main(){ vec2 p = vec2(gl_VertexID & 1, gl_VertexID >> 1); uv = p; gl_Position = vec4(p * 2.0 - 1.0, 0, 1); }',
      'precision mediump float; uniform sampler2D t; in vec2 uv; out vec4 o; void main(){ o = texture(t, uv); }');
    const bytes = {};
    for (const n of list) {
      if (form === 'etc2') bytes[n] = new Uint8Array(await (await fetch(n + '.etc2')).arrayBuffer());
      else {
        const bitmap = await createImageBitmap(await (await fetch(n + '.png')).blob(), { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
        const c = new OffscreenCanvas(bitmap.width, bitmap.height);
        const g = c.getContext('2d', { willReadFrequently: true });
        g.globalCompositeOperation = 'copy';
        g.drawImage(bitmap, 0, 0);
        const px = g.getImageData(0, 0, bitmap.width, bitmap.height).data;
        for (let i = 0; i < px.length; i += 4) {
          const a = px[i + 3];
          px[i] = Math.floor((px[i] * a + 127) / 255);
          px[i + 1] = Math.floor((px[i + 1] * a + 127) / 255);
          px[i + 2] = Math.floor((px[i + 2] * a + 127) / 255);
        }
        bytes[n] = { w: bitmap.width, h: bitmap.height, px: new Uint8Array(px.buffer) };
      }
    }
    const times = {};
    const one = new Uint8Array(4);
    window.kept = [];
    for (const n of list) {
      const t0 = performance.now();
      const tex = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, tex);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
      if (form === 'etc2') {
        const b = bytes[n], v = new DataView(b.buffer);
        const w = v.getUint32(8, true), h = v.getUint32(12, true);
        gl.compressedTexImage2D(gl.TEXTURE_2D, 0, etc.COMPRESSED_RGBA8_ETC2_EAC, w, h, 0, b.subarray(16));
      } else {
        const b = bytes[n];
        gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, b.w, b.h, 0, gl.RGBA, gl.UNSIGNED_BYTE, b.px);
      }
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, one);
      times[n] = +(performance.now() - t0).toFixed(1);
      window.kept.push(tex);
      delete bytes[n]; // the page keeps no copy
    }
    return { times, error: gl.getError() ? 'GL error ' + gl.getError() : '' };
  }, { form, list });
}

// In the page: one atlas drawn texel for texel both ways; the pixels compared.
async function comparePixels(page, n) {
  return page.evaluate(async (n) => {
    const b = new Uint8Array(await (await fetch(n + '.etc2')).arrayBuffer());
    const v = new DataView(b.buffer);
    const w = v.getUint32(8, true), h = v.getUint32(12, true);
    const bitmap = await createImageBitmap(await (await fetch(n + '.png')).blob(), { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
    const oc = new OffscreenCanvas(w, h);
    const g = oc.getContext('2d', { willReadFrequently: true });
    g.globalCompositeOperation = 'copy';
    g.drawImage(bitmap, 0, 0);
    const src = g.getImageData(0, 0, w, h).data;
    for (let i = 0; i < src.length; i += 4)
      for (let c = 0; c < 3; ++c) src[i + c] = Math.floor((src[i + c] * src[i + 3] + 127) / 255);
    const canvas = new OffscreenCanvas(w, h);
    const gl = canvas.getContext('webgl2', { premultipliedAlpha: true, antialias: false });
    const etc = gl.getExtension('WEBGL_compressed_texture_etc');
    const fb = gl.createFramebuffer();
    const target = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, target);
    gl.texStorage2D(gl.TEXTURE_2D, 1, gl.RGBA8, w, h);
    gl.bindFramebuffer(gl.FRAMEBUFFER, fb);
    gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, target, 0);
    gl.viewport(0, 0, w, h);
    const prog = window.useProgram(gl, 'void main(){ vec2 p = vec2(gl_VertexID & 1, gl_VertexID >> 1); gl_Position = vec4(p * 2.0 - 1.0, 0, 1); }',
      'precision highp float; uniform highp sampler2D t; out vec4 o; void main(){ o = texelFetch(t, ivec2(gl_FragCoord.xy), 0); }');
    const tex = gl.createTexture();
    gl.activeTexture(gl.TEXTURE1);
    gl.bindTexture(gl.TEXTURE_2D, tex);
    gl.uniform1i(gl.getUniformLocation(prog, 't'), 1);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
    gl.compressedTexImage2D(gl.TEXTURE_2D, 0, etc.COMPRESSED_RGBA8_ETC2_EAC, w, h, 0, b.subarray(16));
    gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    const out = new Uint8Array(w * h * 4);
    gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, out);
    let sum = 0, max = 0, count = 0, big = 0;
    for (let y = 0; y < h; ++y)
      for (let x = 0; x < w; ++x)
        for (let c = 0; c < 4; ++c) {
          const d = Math.abs(out[(y * w + x) * 4 + c] - src[(y * w + x) * 4 + c]); // both rows from the top here
          sum += d;
          max = Math.max(max, d);
          count++;
          if (d > 32) big++;
        }
    return { atlas: n, w, h, mean: +(sum / count).toFixed(2), max, over32: +(100 * big / count).toFixed(3) + ' %' };
  }, n);
}

const result = {};
for (const form of ['none', 'rgba', 'etc2']) {
  const { profile, context } = await openChromium(chromium, chromiumPath, 'tavlo-etc2-');
  const page = context.pages()[0] || (await context.newPage());
  await page.goto(server.url + 'index.html');
  // A full-screen strip's program from two shader bodies, in use.
  await page.evaluate(() => {
    window.useProgram = (gl, vertex, fragment) => {
      const prog = gl.createProgram();
      for (const [type, body] of [[gl.VERTEX_SHADER, vertex], [gl.FRAGMENT_SHADER, fragment]]) {
        const sh = gl.createShader(type);
        gl.shaderSource(sh, '#version 300 es\n' + body);
        gl.compileShader(sh);
        gl.attachShader(prog, sh);
      }
      gl.linkProgram(prog);
      gl.useProgram(prog);
      return prog;
    };
  });
  await page.evaluate(() => document.getElementById('c').getContext('webgl2').clear(0));
  await sleep(1500);
  const gpu = gpuProcess(profile);
  if (!gpu) console.error('etc2_chromium: no GPU process found for ' + profile);
  const before = rssKiB(gpu);
  const up = form === 'none' ? { times: {} } : await uploadAll(page, form, names);
  await sleep(1500);
  const after = rssKiB(gpu);
  const total = Object.values(up.times).reduce((a, b) => a + b, 0);
  result[form] = { uploadMs: up.times, totalMs: +total.toFixed(1), gpuRssMiB: +(after / 1024).toFixed(1),
    gpuGrowthMiB: +((after - before) / 1024).toFixed(1), error: up.error || '' };
  if (form === 'etc2') result.pixels = await comparePixels(page, names[0]);
  await context.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
await server.close();
fs.rmSync(site, { recursive: true, force: true });
const px = names.reduce((a, n) => {
  const b = fs.readFileSync(path.join(sprites, n + '.etc2'));
  return a + b.readUInt32LE(8) * b.readUInt32LE(12);
}, 0);
console.log(JSON.stringify({ atlases: names, pixels: px, rgbaMiB: +(px * 4 / 1048576).toFixed(1),
  etc2MiB: +(px / 1048576).toFixed(1), ...result }, null, 1));
